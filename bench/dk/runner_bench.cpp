// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Cost of dk::Runner::step per sample at 48 kHz on a triode amplifier and a large linear ladder.

#include "bench/dk/circuits.h"
#include "dk/compiler.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

dk::Runner loaded(const dk::Net& net, std::vector<dk::Dev> devs, std::vector<int> groups) {
    dk::Runner run;
    run.devs = std::move(devs);
    run.fn = dkbench::devices;
    run.groupId = std::move(groups);
    run.set(dk::Compiler().compile(net, 48000.0));
    return run;
}

// Runs a 1 kHz sine of the given amplitude (volts) through the circuit, after one second of
// settling; supply (if any) at 250 V.
void stepLoop(benchmark::State& state, dk::Runner& run, double amplitude) {
    double u[2] = {0.0, 250.0}, y[2];
    for (int n = 0; n < 48000; ++n) run.step(u, y);
    long n = 0;
    for (auto _ : state) {
        u[0] = amplitude * std::sin(0.1308996938995747 * static_cast<double>(n++ % 48));
        run.step(u, y);
        benchmark::DoNotOptimize(y[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepTriodeAmp(benchmark::State& state) {
    dk::Runner run = loaded(dkbench::triodeAmp(), {{0, 0, 2}, {0, 2, 2}, {0, 4, 2}}, {0, 1, 2});
    stepLoop(state, run, static_cast<double>(state.range(0)) * 1e-6);
}
// Input peak in microvolts: 100 uV stays nearly linear (about 2 V out), 100 mV overdrives all
// three stages.
BENCHMARK(BM_StepTriodeAmp)->Arg(100)->Arg(100000);

void BM_StepLadder70(benchmark::State& state) {
    dk::Runner run = loaded(dkbench::ladder70(), {{1, 0, 1}, {1, 1, 1}}, {0, 1});
    stepLoop(state, run, 1.0);
}
BENCHMARK(BM_StepLadder70);

} // namespace
