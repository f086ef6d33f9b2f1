// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Cost of the half-band rate changers per call.

#include "engine/halfband.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void up2(benchmark::State& state) {
    trevak::Up2 up;
    double y0 = 0.0, y1 = 0.0, x = 0.1;
    for (auto _ : state) {
        up.run(x, y0, y1);
        x = -0.5 * x + 0.001 * y1;
        benchmark::DoNotOptimize(y0);
    }
}

void down2(benchmark::State& state) {
    trevak::Down2 down;
    double y = 0.0, x = 0.1;
    for (auto _ : state) {
        y = down.run(x, -x);
        x = 0.1 - 0.5 * y;
        benchmark::DoNotOptimize(y);
    }
}

} // namespace

BENCHMARK(up2);
BENCHMARK(down2);
