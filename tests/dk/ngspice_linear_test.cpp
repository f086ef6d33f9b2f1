// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Linear circuits against ngspice: the fixed-step trapezoidal transient of ngspice is the same
// discretisation as ours, so the two must agree to rounding; its AC analysis checks acResponse.

#include "dk/analysis.h"
#include "tests/dk/circuits.h"
#include "tests/support/ngspice.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using ngspice::num;

constexpr double kFs = 48000.0;
constexpr double kT = 1.0 / kFs;

// Options that make ngspice take exactly one trapezoidal step per sample period: a huge trtol
// disables truncation-error step control, tight tolerances make its Newton loop exact.
std::string fixedStepTran(const std::string& stop) {
    return ".options method=trap trtol=1e15 reltol=1e-12 vntol=1e-12 abstol=1e-15\n.tran " +
           num(kT) + " " + stop + " 0 " + num(kT) + " uic\n";
}

TEST(NgspiceLinear, RcStepFollowsTrapezoidalTransientAndBilinearForm) {
    const auto sp = ngspice::simulate("B1 in 0 V = time > 1m ? 1 : 0\n"
                                      "R0 in a 1\nR1 a out 1k\nC1 out 0 1u\n" +
                                          fixedStepTran("4m"),
                                      "v(out) v(in)");
    ASSERT_TRUE(sp.error.empty()) << sp.error;
    const size_t n0 = ngspice::lastRestRow(sp, 2), end = ngspice::gridEnd(sp, n0, kT);
    ASSERT_GE(end + 1, sp.rows.size()) << "ngspice left the sample grid at row " << end;
    ASSERT_GT(end, n0 + 100);

    dk::Runner run = dktest::makeRunner(dktest::rcLowPass(), kFs);
    std::vector<double> u, ours;
    double devSpice = 0.0;
    for (size_t n = n0; n < end; ++n) {
        const double in = sp.rows[n][2];
        double y = 0.0;
        run.step(&in, &y);
        u.push_back(in);
        ours.push_back(y);
        devSpice = std::fmax(devSpice, std::fabs(y - sp.rows[n][1]));
    }
    const std::vector<double> ref = dktest::bilinearLowPass(u, dktest::kRcTau, kT);
    double devBilinear = 0.0;
    for (size_t n = 0; n < ref.size(); ++n)
        devBilinear = std::fmax(devBilinear, std::fabs(ours[n] - ref[n]));
    std::printf("RC step: max |ours - ngspice| = %.3g V, max |ours - bilinear| = %.3g V over %zu "
                "samples\n",
                devSpice, devBilinear, ours.size());
    EXPECT_GT(ours.back(), 0.9); // 3 ms after a 1 V step with tau = 1 ms: 1 - e^-3 = 0.95
    EXPECT_LT(devSpice, 1e-12);
    EXPECT_LT(devBilinear, 1e-12);
}

// Two coupled windings, the secondary reversed (its dotted end at ground), resonated by a
// capacitor and loaded: checks the winding companion, the mutual terms and their signs.
struct Transformer {
    static constexpr double L1 = 10e-3, L2 = 90e-3, k = 0.5;
    static double M() { return k * std::sqrt(L1 * L2); }

    static dk::Net net() {
        dk::Net n;
        n.src.push_back({n.n("p"), 50.0, 0});
        dk::Net::Cpl set;
        set.w = {{n.n("p"), 0}, {0, n.n("s")}};
        set.L = dk::Mat(2, 2);
        set.L.a = {L1, M(), M(), L2};
        n.cpl.push_back(set);
        n.c("s", "0", 100e-9);
        n.r("s", "0", 1000.0);
        n.out("s", "0");
        n.out("p", "0");
        return n;
    }

    static std::string spice(const std::string& source) {
        return source + "R0 in p 50\nL1 p 0 " + num(L1) + "\nL2 0 s " + num(L2) + "\nK1 L1 L2 " +
               num(k) + "\nC2 s 0 100n\nRL s 0 1k\n";
    }
};

TEST(NgspiceLinear, CoupledWindingsTransientMatches) {
    const auto sp = ngspice::simulate(
        Transformer::spice(
            "B1 in 0 V = time > 0.5m ? 1 + sin(6283.185307179586*(time-0.5m)) : 0\n") +
            fixedStepTran("6m"),
        "v(s) v(p) v(in)");
    ASSERT_TRUE(sp.error.empty()) << sp.error;
    const size_t n0 = ngspice::lastRestRow(sp, 3), end = ngspice::gridEnd(sp, n0, kT);
    ASSERT_GE(end + 1, sp.rows.size()) << "ngspice left the sample grid at row " << end;
    ASSERT_GT(end, n0 + 200);

    dk::Runner run = dktest::makeRunner(Transformer::net(), kFs);
    double dev = 0.0, peak = 0.0;
    for (size_t n = n0; n < end; ++n) {
        const double in = sp.rows[n][3];
        double y[2];
        run.step(&in, y);
        dev = std::fmax(dev, std::fabs(y[0] - sp.rows[n][1]));
        dev = std::fmax(dev, std::fabs(y[1] - sp.rows[n][2]));
        peak = std::fmax(peak, std::fabs(y[0]));
    }
    std::printf("coupled windings: max |ours - ngspice| = %.3g V (secondary peak %.3g V)\n", dev,
                peak);
    EXPECT_GT(peak, 0.1);
    EXPECT_LT(dev, 1e-10);
}

TEST(NgspiceLinear, CoupledWindingsAcResponseMatches) {
    const auto sp = ngspice::simulate(
        Transformer::spice("VIN in 0 DC 0 AC 1\n") + ".ac dec 4 10 100k\n", "v(s) v(p)");
    ASSERT_TRUE(sp.error.empty()) << sp.error;
    ASSERT_GE(sp.rows.size(), 17u);
    const dk::Net net = Transformer::net();
    const int s = net.names.at("s"), p = net.names.at("p");
    double worst = 0.0;
    for (const auto& row : sp.rows) {
        ASSERT_EQ(row.size(), 5u);
        const double f = row[0];
        const std::complex<double> refS(row[1], row[2]), refP(row[3], row[4]);
        const auto vs = dk::acResponse(net, {}, {}, f, 0, s, 0);
        const auto vp = dk::acResponse(net, {}, {}, f, 0, p, 0);
        worst = std::fmax(worst, std::abs(vs - refS) / std::abs(refS));
        worst = std::fmax(worst, std::abs(vp - refP) / std::abs(refP));
    }
    std::printf("coupled windings AC: max relative |ours - ngspice| = %.3g\n", worst);
    EXPECT_LT(worst, 1e-9);
}

} // namespace
