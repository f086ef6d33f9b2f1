// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// CPU load of the built plug-in's process call as a host sees it, steady and while "Length of
// swell" sweeps from end to end (the settings update then recompiles the circuits every control
// chunk), next to Debian's ZamDelay CLAP in the same host as a yardstick. x_realtime is how many
// times faster than real time a block is processed; its inverse is the share of one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "tools/host/clap_host.h"

namespace {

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

void BM_Ours(benchmark::State& s) { runProcess(s, TREVAK_CLAP_PATH, 0); }
void BM_OursSwellSweep(benchmark::State& s) { runProcess(s, TREVAK_CLAP_PATH, 1); }
void BM_ZamDelay(benchmark::State& s) { runProcess(s, "/usr/lib/clap/ZamDelay.clap", 0); }

void rates(benchmark::internal::Benchmark* b) {
    for (int rate : {48000, 96000})
        for (int frames : {64, 512}) b->Args({rate, frames});
}
BENCHMARK(BM_Ours)->Apply(rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSwellSweep)->Apply(rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZamDelay)->Apply(rates)->Unit(benchmark::kMicrosecond);

} // namespace
