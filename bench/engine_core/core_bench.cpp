// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The engine's cost: one host-rate sample at the common host rates (a real-time factor follows
// from items per second), activation's init, and one same-topology apply.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/engine_scenarios.h"
#include "engine/circuits.h"
#include "engine/core.h"
#include "engine/host_rate.h"

namespace {

trevak::Core engineAt(double rate) {
    trevak::Core core;
    core.init(rate, trevak::Setting(), 50, 0.2, 1.0);
    return core;
}

// Default setting (Repeat, head 2) with a 440 Hz tone at -20 dBFS, after one second of signal so
// that the echoes are running. x_realtime is how many times faster than real time the engine
// runs on one core; its inverse is the share of a core it needs.
void BM_HostSample(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    trevak::Core core = engineAt(rate);
    const double w = 2 * M_PI * 440 / rate;
    long n = 0;
    auto input = [&] { return 0.1 * std::sin(w * static_cast<double>(n++)); };
    for (long k = 0; k < static_cast<long>(rate); ++k) trevak::stepAtHostRate(core, input());
    for (auto _ : state) benchmark::DoNotOptimize(trevak::stepAtHostRate(core, input()));
    state.SetItemsProcessed(state.iterations());
    state.counters["x_realtime"] =
        benchmark::Counter(1 / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HostSample)->Arg(44100)->Arg(48000)->Arg(96000)->Arg(192000);

// The same per host sample under the other loads: a loud plucked string with the defaults, the
// costliest settings (Input 10, Length of swell 10, Swell, four heads, Wobble 10) with the tone,
// and every continuous knob swept end to end with an apply per control chunk (tone input); load 1,
// 2 and 3 respectively.
void BM_HostSampleLoad(benchmark::State& state) {
    const auto load = static_cast<benchsc::Load>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    trevak::Core core;
    benchsc::prepare(core, load, rate);
    benchsc::Signal in(load, rate);
    benchsc::Sweep sweep(rate);
    benchsc::Sweep* moving = load == benchsc::Load::sweep ? &sweep : nullptr;
    for (long k = 0; k < static_cast<long>(rate); ++k) trevak::stepAtHostRate(core, in.next());
    for (auto _ : state) {
        if (moving) moving->tick(core);
        benchmark::DoNotOptimize(trevak::stepAtHostRate(core, in.next()));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["x_realtime"] =
        benchmark::Counter(1 / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HostSampleLoad)
    ->ArgNames({"load", "rate"})
    ->ArgsProduct({{static_cast<int>(benchsc::Load::pluck), static_cast<int>(benchsc::Load::worst),
                    static_cast<int>(benchsc::Load::sweep)},
                   {48000, 96000}});

void BM_Init(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        trevak::Core core;
        core.init(rate, trevak::Setting(), 50, 0.2, 1.0);
        benchmark::DoNotOptimize(core.outNorm);
    }
}
BENCHMARK(BM_Init)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

// One apply as the processing loop makes it while a knob moves: both circuits rebuilt and
// recompiled through the compiler's value-only path (swell moves by one slew step each time).
void BM_ApplySameTopology(benchmark::State& state) {
    trevak::Core core = engineAt(48000);
    trevak::Setting s = core.setting;
    double step = 0.01;
    for (auto _ : state) {
        if (s.swell + step > 0.9 || s.swell + step < 0.1) step = -step;
        s.swell += step;
        core.apply(s);
    }
}
BENCHMARK(BM_ApplySameTopology)->Unit(benchmark::kMicrosecond);

// One apply of a switch: 0 the mode between Repeat and Swell, 1 head button 3 (play and feed)
// on and off. Every apply goes through the same in-place path as a knob step; a mode switch
// changes more contacts than the rank-one updates take, so the nodal matrix is inverted anew.
void BM_ApplySwitch(benchmark::State& state) {
    trevak::Core core = engineAt(48000);
    trevak::Setting s = core.setting;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        if (state.range(0) == 0)
            s.mode = on ? 2 : 1;
        else
            s.play[2] = s.feed[2] = on;
        core.apply(s);
    }
}
BENCHMARK(BM_ApplySwitch)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// What a value-only recompile costs through the compiler's in-place path (Compiler::recompile and
// Runner::refresh, allocation-free): the resistor values of every step are made beforehand, so
// only the recompile is timed. 0: Length of swell (playback side, rank-one updates); 1: Input
// (record side); 2: the mode switch between Repeat and Swell (playback side, 1 ohm contacts, so
// the nodal matrix is inverted anew).
void BM_RecompileValues(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    trevak::Core core = engineAt(48000);
    trevak::Net1& stage = which == 1 ? core.rec : core.pb;
    std::vector<std::vector<double>> steps;
    for (int k = 0; k <= 100; ++k) {
        trevak::Setting s = core.setting;
        if (which == 0) s.swell = k / 100.0;
        if (which == 1) s.input = k / 100.0;
        if (which == 2) s.mode = k % 2 ? 2 : 1;
        const trevak::Built b = which == 1 ? trevak::buildRec(core.parts, s) : trevak::buildPb(core.parts, s);
        std::vector<double> ohms;
        for (const dk::Net::R2& r : b.net.res) ohms.push_back(r.v);
        steps.push_back(std::move(ohms));
    }
    size_t k = 0;
    for (auto _ : state) {
        stage.comp.recompile(steps[k], stage.run.sys);
        stage.run.refresh();
        k = k + 1 == steps.size() ? 0 : k + 1;
    }
}
BENCHMARK(BM_RecompileValues)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A whole knob sweep as the processing loop makes it, one slew step per apply, counting which
// compiler path each stage took (a full compile resets the compiler's update count).
void BM_KnobSweepCompilePaths(benchmark::State& state) {
    const int knob = static_cast<int>(state.range(0));
    trevak::Core core = engineAt(48000);
    long full = 0, incremental = 0;
    for (auto _ : state) {
        trevak::Setting s = core.setting;
        double* field[] = {&s.input, &s.swell, &s.volume, &s.bass, &s.treble, &s.dry};
        for (int k = 0; k <= 100; ++k) {
            *field[knob] = k / 100.0;
            core.apply(s);
            for (const trevak::Net1* stage : {&core.rec, &core.pb})
                (stage->comp.updates == 0 ? full : incremental) += 1;
        }
    }
    state.counters["full"] = benchmark::Counter(static_cast<double>(full), benchmark::Counter::kAvgIterations);
    state.counters["incremental"] =
        benchmark::Counter(static_cast<double>(incremental), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KnobSweepCompilePaths)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
