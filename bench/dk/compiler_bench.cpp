// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Full compile against incremental compiles (1 and 6 changed resistors) on the 70-node ladder.

#include "bench/dk/circuits.h"
#include "dk/compiler.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CompileFull(benchmark::State& state) {
    const dk::Net net = dkbench::ladder70();
    for (auto _ : state) {
        dk::Compiler c;
        benchmark::DoNotOptimize(c.compile(net, 48000.0));
    }
}
BENCHMARK(BM_CompileFull)->Unit(benchmark::kMicrosecond);

// Alternates between two potentiometer settings that differ in `changed` resistors; the update
// counter is reset so that every compile takes the incremental path.
void BM_CompileIncremental(benchmark::State& state) {
    const int changed = static_cast<int>(state.range(0));
    std::vector<double> a(changed, 0.3), b(changed, 0.7);
    const dk::Net nets[2] = {dkbench::ladder70(a), dkbench::ladder70(b)};
    dk::Compiler c;
    c.compile(nets[0], 48000.0);
    int k = 0;
    for (auto _ : state) {
        c.updates = 0;
        benchmark::DoNotOptimize(c.compile(nets[++k & 1], 48000.0));
    }
    if (c.updates != 1) state.SkipWithError("compile left the incremental path");
}
BENCHMARK(BM_CompileIncremental)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

} // namespace
