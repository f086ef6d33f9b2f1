// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Cost of one drum sample at 96 kHz: a write (record loss, erase, saturation, the playback filter
// dot product, wear blur when worn) and a read of the four heads, as the engine step does them.

#include "engine/drum.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void runDrum(benchmark::State& state, double wobble) {
    trevak::Drum drum;
    drum.setup(96000.0, 50.0, 1.0);
    drum.noise = 4e-5;
    drum.wowDepth = 0.01 * wobble;
    drum.wearDepth = 3e-5 * wobble;
    double heads[4];
    long n = 0;
    for (auto _ : state) {
        drum.read(heads);
        drum.write(1e-3 * std::sin(0.0654 * double(n++)) + 1e-3 * heads[1]);
        benchmark::DoNotOptimize(heads);
    }
    state.SetItemsProcessed(state.iterations());
}

void drumSample(benchmark::State& state) {
    runDrum(state, 0.0);
}
void drumSampleWobble(benchmark::State& state) {
    runDrum(state, 1.0);
}

} // namespace

BENCHMARK(drumSample);
BENCHMARK(drumSampleWobble);
