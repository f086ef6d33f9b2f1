// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// CPU cost of activation through the CLAP ABI, as hosts pay it on project load, on every rate or
// block-size change and, fifty times over, in a validator's parameter-fuzz tests. "First" loads
// the library afresh for every activation, so nothing from an earlier one can be reused in the
// process; "Repeated" activates one instance again and again; "RateChange" alternates the rate.

#include "host/clap_host.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Loaded {
    th::Library lib;
    th::Host host;
    std::unique_ptr<th::Instance> inst;
    Loaded() : lib(TREVAK_CLAP_PATH) {
        inst = std::make_unique<th::Instance>(lib, host, lib.descriptor(0)->id);
    }
};

void BM_ActivateFirst(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Loaded>();
        state.ResumeTiming();
        if (!p->inst->activate(rate, 1, 512)) state.SkipWithError("activation failed");
        state.PauseTiming();
        p->inst->deactivate();
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ActivateFirst)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_ActivateRepeated(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    Loaded p;
    p.inst->activate(rate, 1, 512);
    for (auto _ : state) {
        if (!p.inst->activate(rate, 1, 512)) state.SkipWithError("activation failed");
        p.inst->deactivate();
    }
}
BENCHMARK(BM_ActivateRepeated)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_ActivateRateChange(benchmark::State& state) {
    Loaded p;
    p.inst->activate(44100, 1, 512);
    p.inst->activate(48000, 1, 512);
    bool high = false;
    for (auto _ : state) {
        high = !high;
        if (!p.inst->activate(high ? 48000 : 44100, 1, 512))
            state.SkipWithError("activation failed");
        p.inst->deactivate();
    }
}
BENCHMARK(BM_ActivateRateChange)->Unit(benchmark::kMillisecond);

} // namespace
