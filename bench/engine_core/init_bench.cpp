// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Activation's init, first in the process (nothing kept from an earlier init) and repeated (the
// warm-up's settled point and the drum's filter table kept from the first), and across a change
// of the host rate, which keeps the settled point but designs the filter table for the new rate
// once more when it is not kept yet.

#include "engine/core.h"
#include "engine/init_cache.h"

#include <benchmark/benchmark.h>

namespace {

void initOnce(double rate) {
    trevak::Core core;
    core.init(rate, trevak::Setting(), 50, 0.2, 1.0);
    benchmark::DoNotOptimize(core.outNorm);
}

void BM_InitFirst(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        trevak::clearSharedInit();
        state.ResumeTiming();
        initOnce(rate);
    }
}
BENCHMARK(BM_InitFirst)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_InitRepeated(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    initOnce(rate);
    for (auto _ : state) initOnce(rate);
}
BENCHMARK(BM_InitRepeated)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

// A new rate with the settled point kept: the filter table is designed, the warm-up is not.
void BM_InitNewRate(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        trevak::clearSharedInit();
        initOnce(44100);
        state.ResumeTiming();
        initOnce(rate);
    }
}
BENCHMARK(BM_InitNewRate)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

} // namespace
