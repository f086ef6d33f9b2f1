// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The record-side circuit (four triodes, 24 nodes, 18 states) solved by our compiler and runner
// and by ngspice, on the identical netlist written element for element: trapezoidal rule, a fixed
// step of 1/96000 s, 1 s of a 1 kHz sine of 0.1 V peak at the input, supplies on. ngspice runs once
// per tolerance set as a child process; its CPU time (user + system, including its start and the
// operating point, about 1 % of the run) is divided by the steps it took. Counters: microseconds
// per step for each, and ngspice's time over ours.

#include "dk/compiler.h"
#include "dk/runner.h"
#include "engine/circuits.h"
#include "engine/triode.h"
#include "tests/support/spice_circuits.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace {

constexpr double kRate = 96000;
constexpr double kSeconds = 1.0;
constexpr double kAmplitude = 0.1;

trevak::Built recordSide() {
    return trevak::buildRec(trevak::Parts{}, trevak::Setting{});
}

std::vector<double> supplies() {
    const trevak::Parts p;
    return {0, p.b1, p.b2, p.b3, 0};
}

// Our solver: compiled at 96 kHz, supplies ramped in over 0.2 s and 0.3 s more to settle, then
// `steps` steps of the sine timed on this thread's CPU clock. Returns seconds per step.
double ourSecondsPerStep(long steps) {
    const trevak::Built b = recordSide();
    dk::Runner run;
    run.devs = b.devs;
    run.groupId = b.group;
    run.fn = trevak::devFn;
    run.batch = trevak::devBatch;
    run.set(dk::Compiler().compile(b.net, kRate));
    std::vector<double> u = supplies(), full = supplies();
    double y[2];
    const long ramp = static_cast<long>(0.2 * kRate);
    for (long n = 0; n < static_cast<long>(0.5 * kRate); ++n) {
        for (size_t m = 0; m < u.size(); ++m)
            u[m] = full[m] * std::min(1.0, double(n) / double(ramp));
        run.step(u.data(), y);
    }
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    for (long n = 0; n < steps; ++n) {
        u[0] = kAmplitude * std::sin(2 * M_PI * 1000 * double(n) / kRate);
        run.step(u.data(), y);
        benchmark::DoNotOptimize(y[0]);
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    return (double(t1.tv_sec - t0.tv_sec) + 1e-9 * double(t1.tv_nsec - t0.tv_nsec)) / double(steps);
}

double childCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    auto s = [](timeval t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return s(r.ru_utime) + s(r.ru_stime);
}

// The deck's body: our netlist, the signal source replaced by a behavioural sine of time (no
// breakpoints, so every step stays 1/96000 s), and a transient without output files.
std::string tranBody(const std::string& options) {
    const trevak::Built b = recordSide();
    std::string body = circuittest::deckFromBuilt(b, supplies(), -1);
    for (size_t k = 0; k < b.net.src.size(); ++k) {
        if (b.net.src[k].input != 0) continue;
        std::ostringstream dc, sine;
        dc << "V" << k << " s" << k << " 0 DC 0 AC 0\n";
        sine << "B" << k << " s" << k << " 0 V=" << circuittest::num(kAmplitude)
             << "*sin(6.283185307179586*1000*time)\n";
        const size_t at = body.find(dc.str());
        if (at != std::string::npos) body.replace(at, dc.str().size(), sine.str());
    }
    return circuittest::triodeFunctions() + body + ".options method=trap " + options + "\n.tran " +
           circuittest::num(1 / kRate) + " " + circuittest::num(kSeconds) + " 0 " +
           circuittest::num(1 / kRate) + "\n";
}

// Runs ngspice on the deck, printing the point count; returns its CPU seconds per step, or a
// negative value on failure.
double ngspiceSecondsPerStep(const std::string& options, long& points) {
    const double before = childCpuSeconds();
    const ngspice::Run run =
        ngspice::run(tranBody(options), "run\nlet points = length(time)\nprint points\n", 900);
    const double cpu = childCpuSeconds() - before;
    const auto printed = run.printed.find("points");
    points = printed == run.printed.end() ? 0 : std::lround(printed->second);
    if (!run.ok || points < static_cast<long>(kSeconds * kRate)) return -1;
    return cpu / double(points);
}

// tight: 0 ngspice's default Newton tolerances, 1 tight ones (reltol 1e-7, vntol 1e-10, abstol
// 1e-15; with reltol 1e-9 or below ngspice cuts its steps on this circuit and takes minutes per
// millisecond). trtol is raised in both so that truncation-error control never shortens a step.
void BM_RecordSideAgainstNgspice(benchmark::State& state) {
    if (!std::filesystem::exists(ngspice::kProgram)) {
        state.SkipWithError("ngspice not found");
        return;
    }
    const bool tight = state.range(0) != 0;
    const std::string options =
        tight ? "trtol=1e15 reltol=1e-7 vntol=1e-10 abstol=1e-15" : "trtol=1e15";
    double theirs = 0, ours = 0;
    long points = 0;
    for (auto _ : state) {
        theirs = ngspiceSecondsPerStep(options, points);
        ours = ourSecondsPerStep(static_cast<long>(kSeconds * kRate));
    }
    if (theirs < 0) {
        state.SkipWithError("ngspice failed");
        return;
    }
    state.counters["ngspice_us_per_step"] = theirs * 1e6;
    state.counters["ours_us_per_step"] = ours * 1e6;
    state.counters["ngspice_over_ours"] = theirs / ours;
    state.counters["ngspice_steps"] = static_cast<double>(points);
}
BENCHMARK(BM_RecordSideAgainstNgspice)
    ->ArgName("tight")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
