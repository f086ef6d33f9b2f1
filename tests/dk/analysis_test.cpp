// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Small-signal analysis and node voltages against closed-form circuit solutions.

#include "dk/analysis.h"
#include "tests/dk/circuits.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace {

using C = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

dk::Net divider() {
    dk::Net net;
    net.src.push_back({net.n("in"), 1.0, 0});
    net.r("in", "out", 1e3);
    net.r("out", "0", 1e3);
    return net;
}

TEST(AcResponse, DividerIsFlat) {
    const dk::Net net = divider();
    const int out = net.names.at("out");
    for (double f : {0.0, 10.0, 1e3, 1e5}) {
        const C h = dk::acResponse(net, {}, {}, f, 0, out, 0);
        EXPECT_NEAR(h.real(), 1000.0 / 2001.0, 1e-14) << f;
        EXPECT_NEAR(h.imag(), 0.0, 1e-14);
    }
    EXPECT_EQ(dk::acResponse(net, {}, {}, 1e3, 0, out, out), C(0.0));
    const C vOut = dk::acResponse(net, {}, {}, 1e3, 0, out, 0);
    EXPECT_EQ(dk::acResponse(net, {}, {}, 1e3, 0, 0, out), -vOut);
    // An input number that no source uses drives nothing.
    EXPECT_EQ(std::abs(dk::acResponse(net, {}, {}, 1e3, 1, out, 0)), 0.0);
}

TEST(AcResponse, RcLowPassCornerAndPhase) {
    const dk::Net net = dktest::rcLowPass();
    const double fc = 1.0 / (kTwoPi * dktest::kRcTau); // 1 / (1 + j) there
    const C h = dk::acResponse(net, {}, {}, fc, 0, net.names.at("o"), 0);
    EXPECT_NEAR(std::abs(h), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::arg(h), -kTwoPi / 8, 1e-12);
    for (double f : {10.0, 159.15, 5e3}) {
        const C ref = 1.0 / C(1.0, kTwoPi * f * dktest::kRcTau);
        EXPECT_LT(std::abs(dk::acResponse(net, {}, {}, f, 0, net.names.at("o"), 0) - ref), 1e-12);
    }
}

TEST(AcResponse, SingleWindingIsAnInductor) {
    // R = 2.5 kohm into L = 2.5 H to ground: V(l) / U = j w L / (R + j w L).
    dk::Net net = dktest::singleWinding();
    for (double f : {1.0, 159.0, 2e3}) {
        const C jwl(0.0, kTwoPi * f * 2.5);
        const C ref = jwl / (2500.0 + jwl);
        EXPECT_LT(std::abs(dk::acResponse(net, {}, {}, f, 0, 1, 0) - ref), 1e-12) << f;
    }
}

TEST(AcResponse, DeviceBlocksAreConductancesAndTransconductances) {
    // Ports: 0 = (g, 0) driven from the input through 1 ohm, 1 = (p, 0) with 10 kohm to ground.
    // Block conductance 1 mS at port 0 loads the source: V(g) = 1000/1001. The off-diagonal
    // element gm = 2 mS draws gm V(g) out of p: V(p) = -gm 10k V(g).
    dk::Net net;
    net.src.push_back({net.n("g"), 1.0, 0});
    net.r("p", "0", 1e4);
    net.port.push_back({net.n("g"), 0});
    net.port.push_back({net.n("p"), 0});
    const std::vector<std::vector<double>> J = {{1e-3, 0.0, 2e-3, 0.0}};
    const std::vector<std::pair<int, int>> blocks = {{0, 2}};
    const C vg = dk::acResponse(net, J, blocks, 1e3, 0, 1, 0);
    const C vp = dk::acResponse(net, J, blocks, 1e3, 0, 2, 0);
    EXPECT_NEAR(vg.real(), 1.0 / 1.001, 1e-14);
    EXPECT_NEAR(vp.real(), -2e-3 * 1e4 / 1.001, 1e-12);
}

TEST(NodeVoltages, ZerosGiveZeros) {
    const dk::Net net = dktest::clipperStage();
    const std::vector<double> V = dk::nodeVoltages(net, 48000.0, std::vector<double>(2, 0.0),
                                                   {0.0, 0.0}, std::vector<double>(3, 0.0));
    ASSERT_EQ(V.size(), static_cast<size_t>(net.nodes) + 1);
    for (double e : V) EXPECT_EQ(e, 0.0);
}

TEST(NodeVoltages, StatesInputsAndPortCurrents) {
    // Divider (100 ohm source, 200 ohm, 300 ohm) with a port at "o" and a capacitor at rest
    // with 0.5 V across it from "a" to ground (x = -gc 0.5). Nodal equations by hand:
    //   a: (1/100 + 1/200 + gc) V(a) - V(o)/200 = u/100 - x
    //   o: -V(a)/200 + (1/200 + 1/300) V(o) = -i
    dk::Net net;
    net.src.push_back({net.n("a"), 100.0, 0});
    net.r("a", "o", 200.0);
    net.r("o", "0", 300.0);
    net.c("a", "0", 1e-6);
    net.port.push_back({net.n("o"), 0});
    const double fs = 48000.0, gc = 2e-6 * fs, x = -gc * 0.5, u = 2.0, i = 1e-3;
    const double g11 = 1 / 100.0 + 1 / 200.0 + gc, g12 = -1 / 200.0, g22 = 1 / 200.0 + 1 / 300.0;
    const double r1 = u / 100.0 - x, r2 = -i, det = g11 * g22 - g12 * g12;
    const std::vector<double> V = dk::nodeVoltages(net, fs, {x}, {u}, {i});
    ASSERT_EQ(V.size(), 3u);
    EXPECT_EQ(V[0], 0.0);
    EXPECT_NEAR(V[1], (r1 * g22 - g12 * r2) / det, 1e-13);
    EXPECT_NEAR(V[2], (g11 * r2 - g12 * r1) / det, 1e-13);
}

TEST(NodeVoltages, SettledRunnerReadsItsOperatingPoint) {
    // After a long constant input the RC low-pass has V(a) = V(o) = u at DC.
    const dk::Net net = dktest::rcLowPass();
    dk::Runner run = dktest::makeRunner(net, 48000.0);
    const double u = 1.5;
    double y = 0.0;
    for (int n = 0; n < 48000; ++n) run.step(&u, &y);
    const std::vector<double> V = dk::nodeVoltages(net, 48000.0, run.x, {u}, run.i);
    EXPECT_NEAR(V[net.names.at("a")], u, 1e-9);
    EXPECT_NEAR(V[net.names.at("o")], u, 1e-9);
}

TEST(NodeVoltages, SingularCircuitGivesNaN) {
    dk::Net net;
    net.r("x", "y", 100.0); // floating
    const std::vector<double> V = dk::nodeVoltages(net, 48000.0, {}, {}, {});
    ASSERT_EQ(V.size(), 3u);
    EXPECT_EQ(V[0], 0.0);
    EXPECT_TRUE(std::isnan(V[1]));
}

} // namespace
