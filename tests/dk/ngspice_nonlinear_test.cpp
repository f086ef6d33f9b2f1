// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// A circuit with device ports driven hard into their exponential laws, against ngspice running
// the same laws as behavioural current sources with a fixed trapezoidal step.

#include "tests/dk/circuits.h"
#include "tests/dk/devices.h"
#include "tests/support/ngspice.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr double kFs = 48000.0;
constexpr double kT = 1.0 / kFs;

using namespace dktest;

// The netlist of dktest::clipperStage with the same laws as behavioural sources; input 0 is a
// 4 V, 1 kHz sine from 1 ms, input 1 the supply ramp. (With the emitter bypassed the stage
// switches so fast that ngspice's own Newton loop fails and leaves the fixed step.)
std::string clipperStageSpice() {
    return "B1 in 0 V = time > 1m ? 4*sin(6283.185307179586*(time-1m)) : 0\n"
           "Bs vcc 0 V = time > 0.1m ? 12*(1-exp(-(time-0.1m)/0.3m)) : 0\n"
           "R0 in a 1k\nC1 a 0 10n\nC2 a b 100n\nR2 b 0 100k\nRf c b 1Meg\nRc vcc c 10k\n"
           "Re e 0 1k\n"
           "Bd a 0 I = " +
           num(kIsD) + "*(" + kDiode.spice("V(a)") + " - " + kDiode.spice("-V(a)") +
           ")\n"
           "Bb b e I = " +
           num(kIsT) + "*(" + kJunction.spice("V(b,e)") +
           " - 1)\n"
           "Bc c e I = " +
           num(kGain * kIsT) + "*(" + kJunction.spice("V(b,e)") + " - 1)*tanh(V(c,e)/" + num(kVk) +
           ")\n"
           ".options method=trap trtol=1e15 reltol=1e-12 vntol=1e-12 abstol=1e-15 itl4=100\n"
           ".tran " +
           num(kT) + " 12m 0 " + num(kT) + " uic\n";
}

struct Variant {
    const char* name;
    std::vector<int> groups;
    double tol;   // runner tolerances (volts); 0 keeps the defaults
    double limit; // allowed deviation from ngspice, volts
};

class NgspiceNonlinear : public ::testing::TestWithParam<Variant> {};

TEST_P(NgspiceNonlinear, HardDrivenDevicesMatchBehaviouralSources) {
    static const ngspice::Table sp =
        ngspice::simulate(clipperStageSpice(), "v(c) v(a) v(in) v(vcc)");
    ASSERT_TRUE(sp.error.empty()) << sp.error;
    const size_t n0 = ngspice::lastRestRow(sp, 4), end = ngspice::gridEnd(sp, n0, kT);
    ASSERT_GE(end + 1, sp.rows.size()) << "ngspice left the sample grid at row " << end;
    ASSERT_GT(end, n0 + 400);

    const Variant& var = GetParam();
    dk::Runner run = dktest::makeRunner(clipperStage(), kFs, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}},
                                        devices, var.groups);
    if (var.tol > 0) run.tol = run.tolRelaxed = var.tol;
    double dev = 0.0, clip = 0.0, vcMin = 1e9, vcMax = -1e9;
    for (size_t n = n0; n < end; ++n) {
        const double u[2] = {sp.rows[n][3], sp.rows[n][4]};
        double y[2];
        run.step(u, y);
        dev = std::fmax(
            dev, std::fmax(std::fabs(y[0] - sp.rows[n][1]), std::fabs(y[1] - sp.rows[n][2])));
        clip = std::fmax(clip, std::fabs(y[1]));
        if (sp.rows[n][0] > 3e-3) vcMin = std::fmin(vcMin, y[0]), vcMax = std::fmax(vcMax, y[0]);
    }
    std::printf("%s: max |ours - ngspice| = %.3g V (clip level %.3g V, collector %.3g..%.3g V)\n",
                var.name, dev, clip, vcMin, vcMax);
    EXPECT_GT(clip, 0.6); // the diodes conduct hard: far below the 4 V drive
    EXPECT_LT(clip, 1.0);
    EXPECT_GT(vcMax - vcMin, 1.0); // the second stage swings through its nonlinearity
    EXPECT_LT(dev, var.limit);
}

// With the default tolerances a sample is accepted once every port residual is below
// tolRelaxed = 1e-4 V; the collector output carries that times the stage gain (about 10), so
// 3e-3 V leaves a margin of 3. Tightened tolerances show the solution itself is exact.
INSTANTIATE_TEST_SUITE_P(
    Grouping, NgspiceNonlinear,
    ::testing::Values(Variant{"separate groups, default tolerances", {0, 1}, 0.0, 3e-3},
                      Variant{"one group, default tolerances", {0, 0}, 0.0, 3e-3},
                      Variant{"separate groups, tight", {0, 1}, 1e-11, 1e-8},
                      Variant{"no group numbers, tight", {}, 1e-11, 1e-8}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
