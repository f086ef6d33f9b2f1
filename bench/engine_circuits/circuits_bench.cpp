// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/circuits.h"
#include "engine/triode.h"

#include <benchmark/benchmark.h>

namespace {

// One device-function call per iteration, sweeping operating points through the table region the
// tubes live in (grid -3 .. 0.5 V, plate 60 .. 260 V).
void devFnSweep(benchmark::State& state, int kind) {
    const dk::Dev d{kind, 0, 2};
    double v[2], i[2], J[16];
    int n = 0;
    for (auto _ : state) {
        v[0] = -3.0 + 3.5 * (n % 97) / 97.0;
        v[1] = 60.0 + 200.0 * (n % 89) / 89.0;
        trevak::devFn(d, v, i, J);
        benchmark::DoNotOptimize(i);
        benchmark::DoNotOptimize(J);
        ++n;
    }
}

void BM_DevFnEcc83(benchmark::State& state) {
    devFnSweep(state, trevak::kEcc83);
}
void BM_DevFnEcc82(benchmark::State& state) {
    devFnSweep(state, trevak::kEcc82);
}

void BM_BuildRec(benchmark::State& state) {
    const trevak::Parts p;
    const trevak::Setting s;
    for (auto _ : state) benchmark::DoNotOptimize(trevak::buildRec(p, s));
}

void BM_BuildPb(benchmark::State& state) {
    const trevak::Parts p;
    const trevak::Setting s;
    for (auto _ : state) benchmark::DoNotOptimize(trevak::buildPb(p, s));
}

BENCHMARK(BM_DevFnEcc83);
BENCHMARK(BM_DevFnEcc82);
BENCHMARK(BM_BuildRec);
BENCHMARK(BM_BuildPb);

} // namespace
