// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// CPU load of the built plug-in's process call as a host sees it, steady and while "Length of
// swell" sweeps from end to end (the settings update then recompiles the circuits every control
// chunk), next to Debian's ZamDelay CLAP in the same host as a yardstick. x_realtime is how many
// times faster than real time a block is processed; its inverse is the share of one core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/signals.h"
#include "host/clap_host.h"

namespace {

// The built plug-in, or another build of it named by TREVAK_BENCH_CLAP (for side-by-side figures
// of two versions; the variable is read by this benchmark program, not by the plug-in).
const char* ourPlugin() {
    const char* other = std::getenv("TREVAK_BENCH_CLAP");
    return other && *other ? other : TREVAK_CLAP_PATH;
}

struct Loaded {
    th::Library lib;
    th::Host host;
    std::unique_ptr<th::Instance> inst;
    explicit Loaded(const char* path) : lib(path) {
        inst = std::make_unique<th::Instance>(lib, host, lib.descriptor(0)->id);
    }
};

uint32_t channels(const th::Instance& inst, bool input) {
    const auto* ports = inst.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info{};
    ports->get(inst.plugin(), 0, input, &info);
    return info.channel_count;
}

// sweep: 0 steady, otherwise the id of the parameter to sweep between its ends (ours only).
void runProcess(benchmark::State& state, const char* path, clap_id sweep) {
    const double rate = static_cast<double>(state.range(0));
    const auto frames = static_cast<uint32_t>(state.range(1));
    Loaded p(path);
    th::Instance& inst = *p.inst;
    inst.activate(rate, 1, frames);
    inst.plugin()->start_processing(inst.plugin());
    th::Block block(frames, channels(inst, true), channels(inst, false));
    const uint32_t nin = channels(inst, true);
    const double w = 2 * M_PI * 440 / rate;
    // A full 0-to-10 sweep takes 100 control chunks of 32 samples at 48 kHz (scaled with the rate).
    const long sweepSamples = 100 * std::lround(32 * rate / 48000);
    long n = 0;
    auto oneBlock = [&] {
        for (uint32_t ch = 0; ch < nin; ++ch)
            for (uint32_t i = 0; i < frames; ++i)
                block.in32(ch)[i] = static_cast<float>(0.1 * std::sin(w * double(n + i)));
        th::InputEvents events;
        if (sweep) events.paramValue(sweep, (n / sweepSamples) % 2 ? 0.0 : 10.0);
        inst.process(block.process(&events, nullptr));
        n += frames;
    };
    for (long k = 0; k < static_cast<long>(rate) / frames; ++k) oneBlock();  // one second in
    for (auto _ : state) oneBlock();
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsIterationInvariantRate);
    inst.plugin()->stop_processing(inst.plugin());
    inst.deactivate();
}

// Sets parameters the way a host restores them, before activation.
void setAll(th::Instance& inst, std::initializer_list<std::pair<clap_id, double>> values) {
    th::InputEvents in;
    for (const auto& [id, v] : values) in.paramValue(id, v);
    inst.params()->flush(inst.plugin(), in.clap(), nullptr);
}

enum : clap_id { kMode = 5, kPlay1 = 6, kFeed1 = 10, kDry = 17, kWobble = 19 };

// Input 10, Length of swell 10, Swell, all four heads playing and feeding back, Wobble 10.
void setWorst(th::Instance& inst) {
    setAll(inst, {{0, 10}, {1, 10}, {kMode, 2}, {kWobble, 10}});
    for (clap_id k = 0; k < 4; ++k) setAll(inst, {{kPlay1 + k, 1}, {kFeed1 + k, 1}});
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The per-host-sample cost under the other loads, through the process call: load 1 a loud plucked
// string (defaults), 2 the costliest settings with the tone, 3 the six knobs that change the
// circuits (Input, Length of swell, Volume, Bass, Treble, Dry) swept end to end one after another,
// so that the settings update applies a slew step every control chunk.
void BM_OursLoad(benchmark::State& state) {
    const auto load = static_cast<benchsc::Load>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const uint32_t frames = 256;
    Loaded p(ourPlugin());
    th::Instance& inst = *p.inst;
    if (load == benchsc::Load::worst) setWorst(inst);
    inst.activate(rate, 1, frames);
    inst.plugin()->start_processing(inst.plugin());
    th::Block block(frames, 2, 2);
    benchsc::Signal in(load, rate);
    const clap_id knobs[6] = {0, 1, 2, 3, 4, kDry};
    const long sweepSamples = 101 * std::lround(32 * rate / 48000);  // end to end at 0.01 a chunk
    long n = 0;
    auto oneBlock = [&] {
        for (uint32_t i = 0; i < frames; ++i) block.in32(0)[i] = block.in32(1)[i] = float(in.next());
        th::InputEvents events;
        if (load == benchsc::Load::sweep && n % sweepSamples < frames) {
            const long leg = n / sweepSamples % 12;
            events.paramValue(knobs[leg / 2], leg % 2 ? 0.0 : 10.0);
        }
        inst.process(block.process(&events, nullptr));
        n += frames;
    };
    for (long k = 0; k < static_cast<long>(rate) / frames; ++k) oneBlock();
    for (auto _ : state) oneBlock();
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OursLoad)
    ->ArgNames({"load", "rate"})
    ->ArgsProduct({{1, 2, 3}, {48000, 96000}})
    ->Unit(benchmark::kMicrosecond);

// 60 s at 48 kHz in blocks of 256 frames while a knob or switch moves every 0.1 s (a pseudo-random
// walk over the six circuit knobs, the mode, the eight head buttons and Wobble; mode and button
// changes take the compiler's full path), with the thread CPU time of every process call. The run
// is deterministic, so it is made three times and each call keeps its least time: on a shared
// machine a call is sometimes charged for time it did not use, never the other way round.
// Reports the most expensive call after the first as a share of the block's real-time budget, the
// first call (it clears the drum on the start's reset request), and the mean per host sample.
std::vector<double> automatedCallTimes() {
    const double rate = 48000;
    const uint32_t frames = 256;
    Loaded p(ourPlugin());
    th::Instance& inst = *p.inst;
    inst.activate(rate, 1, frames);
    inst.plugin()->start_processing(inst.plugin());
    th::Block block(frames, 2, 2);
    benchsc::Signal in(benchsc::Load::pluck, rate);
    uint32_t lcg = 12345;
    auto pick = [&lcg](uint32_t n) {
        lcg = lcg * 1664525u + 1013904223u;
        return (lcg >> 8) % n;
    };
    const long moveEvery = std::lround(0.1 * rate);
    std::vector<double> times;
    for (long n = 0; n < static_cast<long>(60 * rate); n += frames) {
        for (uint32_t i = 0; i < frames; ++i) block.in32(0)[i] = block.in32(1)[i] = float(in.next());
        th::InputEvents events;
        if (n % moveEvery < frames) {
            const uint32_t what = pick(16);
            if (what < 6)
                events.paramValue(what < 5 ? what : kDry, 0.1 * pick(101));
            else if (what == 6)
                events.paramValue(kMode, pick(3));
            else if (what < 15)
                events.paramValue(kPlay1 + (what - 7), pick(2));
            else
                events.paramValue(kWobble, 0.1 * pick(101));
        }
        const clap_process_t proc = block.process(&events, nullptr);
        const double t0 = threadCpuSeconds();
        inst.process(proc);
        times.push_back(threadCpuSeconds() - t0);
    }
    inst.plugin()->stop_processing(inst.plugin());
    inst.deactivate();
    return times;
}

void BM_OursAutomatedWorstCall(benchmark::State& state) {
    std::vector<double> least;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            const std::vector<double> t = automatedCallTimes();
            if (least.empty()) least = t;
            for (size_t k = 0; k < t.size(); ++k) least[k] = std::min(least[k], t[k]);
        }
    }
    const double budget = 256 / 48000.0;
    const double worst = *std::max_element(least.begin() + 1, least.end());
    double total = 0;
    for (double t : least) total += t;
    state.counters["first_call_us"] = least[0] * 1e6;
    state.counters["worst_call_us"] = worst * 1e6;
    state.counters["worst_call_budget_pct"] = 100 * worst / budget;
    state.counters["mean_us_per_sample"] = 1e6 * total / (static_cast<double>(least.size()) * 256);
}
BENCHMARK(BM_OursAutomatedWorstCall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Ours(benchmark::State& s) { runProcess(s, ourPlugin(), 0); }
void BM_OursSwellSweep(benchmark::State& s) { runProcess(s, ourPlugin(), 1); }
void BM_ZamDelay(benchmark::State& s) { runProcess(s, "/usr/lib/clap/ZamDelay.clap", 0); }

void rates(benchmark::internal::Benchmark* b) {
    for (int rate : {48000, 96000})
        for (int frames : {64, 512}) b->Args({rate, frames});
}
BENCHMARK(BM_Ours)->Apply(rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSwellSweep)->Apply(rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZamDelay)->Apply(rates)->Unit(benchmark::kMicrosecond);

} // namespace
