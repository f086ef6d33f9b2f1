// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Circuit compiler: counts and companions, projections against closed-form circuit solutions,
// the incremental (rank-one) path against full compiles, and singular circuits.

#include "dk/compiler.h"
#include "dk/runner.h"
#include "tests/dk/circuits.h"
#include "tests/support/alloc_counter.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kFs = 48000.0;

TEST(CompileHead, CountsStatePairsAndCompanions) {
    dk::Net net;
    net.src.push_back({net.n("in"), 10.0, 0});
    net.src.push_back({net.n("x"), 10.0, 2});
    net.c("in", "x", 1e-6);
    dk::Net::Cpl set;
    set.w = {{net.n("x"), 0}, {0, net.n("y")}};
    set.L = dk::Mat(2, 2);
    set.L.a = {1.0, 0.0, 0.0, 4.0};
    net.cpl.push_back(set);
    net.c("y", "0", 2e-6);
    net.port.push_back({net.n("p"), 0});
    net.out("y", "0");

    dk::Sys sys;
    dk::NodePairs pairs;
    dk::Mat G;
    dk::compileHead(net, kFs, sys, pairs, G);
    EXPECT_EQ(sys.nodes, 4);
    EXPECT_EQ(sys.nInputs, 3); // 1 + largest input number
    EXPECT_EQ(sys.nStates, 4);
    EXPECT_EQ(sys.nCaps, 2);
    EXPECT_EQ(sys.nPorts, 1);
    EXPECT_EQ(sys.nOutputs, 1);
    EXPECT_EQ(sys.T, 1.0 / kFs);
    // Capacitors first, then the windings.
    const dk::NodePairs expectPairs = {{1, 2}, {3, 0}, {2, 0}, {0, 3}};
    EXPECT_EQ(pairs, expectPairs);
    EXPECT_EQ(sys.cplStart, std::vector<int>{2});
    ASSERT_EQ(sys.gc.size(), 2u);
    EXPECT_DOUBLE_EQ(sys.gc[1], 2.0 * 2e-6 * kFs);
    ASSERT_EQ(sys.gam.size(), 1u); // (T/2) L^-1 of a diagonal L
    EXPECT_DOUBLE_EQ(sys.gam[0](0, 0), 0.5 / kFs);
    EXPECT_DOUBLE_EQ(sys.gam[0](1, 1), 0.5 / kFs / 4.0);
    EXPECT_EQ(G(3, 3), 1e-12); // node p is reached only through a device port
    EXPECT_FALSE(sys.ready);
}

TEST(Compiler, ProjectionsOfALoadedDividerMatchCircuitAnalysis) {
    // Source resistance 100 into "a", 200 from "a" to "o", 300 from "o" to ground, a device port
    // at "o". By superposition: V(o) = u R2/(R0+R1+R2) - i R2 (R0+R1)/(R0+R1+R2) and
    // V(a) = u (R1+R2)/(R0+R1+R2) - i R0 R2/(R0+R1+R2).
    dk::Net net;
    net.src.push_back({net.n("a"), 100.0, 0});
    net.r("a", "o", 200.0);
    net.r("o", "0", 300.0);
    net.port.push_back({net.n("o"), 0});
    net.out("o", "0");
    net.out("a", "0");
    dk::Compiler c;
    const dk::Sys s = c.compile(net, kFs);
    ASSERT_TRUE(s.ready);
    EXPECT_NEAR(s.Spu(0, 0), 0.5, 1e-15);
    EXPECT_NEAR(s.K(0, 0), -150.0, 1e-12);
    EXPECT_NEAR(s.Syu(0, 0), 0.5, 1e-15);
    EXPECT_NEAR(s.Syi(0, 0), -150.0, 1e-12);
    EXPECT_NEAR(s.Syu(1, 0), 5.0 / 6.0, 1e-15);
    EXPECT_NEAR(s.Syi(1, 0), -50.0, 1e-12);
    EXPECT_EQ(s.Kt.a, s.K.a);
}

TEST(Compiler, TransconductanceDirection) {
    // g (V(c) - V(d)) flows from a to b through the source: drawn out of "o" it gives
    // V(o) = -g R V(in); with c and d exchanged the sign flips. V(in) = u exactly (no load).
    for (bool flipped : {false, true}) {
        dk::Net net;
        const int in = net.n("in"), o = net.n("o");
        net.src.push_back({in, 1.0, 0});
        net.r("o", "0", 1000.0);
        net.vc.push_back({o, 0, flipped ? 0 : in, flipped ? in : 0, 0.01});
        net.out("o", "0");
        dk::Compiler c;
        const dk::Sys s = c.compile(net, kFs);
        EXPECT_NEAR(s.Syu(0, 0), flipped ? 10.0 : -10.0, 1e-12);
    }
}

TEST(Compiler, PortOnlyNodeCompiles) {
    dk::Net net;
    net.src.push_back({net.n("a"), 1.0, 0});
    net.r("a", "0", 1e3);
    net.port.push_back({net.n("p"), 0});
    dk::Compiler c;
    const dk::Sys s = c.compile(net, kFs);
    ASSERT_TRUE(s.ready);
    EXPECT_NEAR(s.K(0, 0), -1e12, 1e-3); // only the 1e-12 S to ground holds the node
}

TEST(Compiler, SingularCircuitIsNotReadyAndInvalidatesCache) {
    dk::Net net = dktest::rcLowPass();
    net.r("f1", "f2", 100.0); // a floating pair: its two rows are linearly dependent
    net.port.push_back({net.n("f1"), 0});
    dk::Compiler c;
    ASSERT_TRUE(c.compile(dktest::rcLowPass(), kFs).ready);
    ASSERT_TRUE(c.valid);
    const dk::Sys s = c.compile(net, kFs);
    EXPECT_FALSE(s.ready);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(s.nStates, 1);
    EXPECT_EQ(s.nPorts, 1);
    EXPECT_EQ(s.nOutputs, 1);
    EXPECT_EQ(s.gc.size(), 1u);
    EXPECT_EQ(s.Cy.rowStart, std::vector<int>{0});

    // A runner loaded with it stays in bounds and outputs zeros.
    dk::Runner run;
    run.devs = {{0, 0, 1}};
    run.fn = [](const dk::Dev&, const double* v, double* i, double* J) {
        i[0] = v[0];
        J[0] = 1.0;
    };
    run.set(s);
    for (int n = 0; n < 4; ++n) {
        const double u = 1.0;
        double y = 123.0;
        run.step(&u, &y);
        EXPECT_EQ(y, 0.0);
    }
    EXPECT_LT(run.solveGroup(0), 1e30);
}

std::string node(size_t k) {
    std::string name = "n";
    name += std::to_string(k);
    return name;
}

// A ladder of resistive sections with capacitors, a coupled pair, a transconductance and two
// device ports; `pot` scales the resistors that stand for potentiometer halves.
dk::Net ladder(const std::vector<double>& pot) {
    dk::Net net;
    net.src.push_back({net.n("n0"), 600.0, 0});
    for (size_t k = 0; k < pot.size(); ++k) {
        const std::string a = node(k), b = node(k + 1);
        net.r(a, b, 1e3 + 1e5 * pot[k]);
        net.r(b, "0", 1e3 + 1e5 * (1.0 - pot[k]));
        net.c(b, "0", 1e-9 * (k + 1));
    }
    const std::string last = node(pot.size());
    dk::Net::Cpl set;
    set.w = {{net.n(last), 0}, {net.n("sec"), 0}};
    set.L = dk::Mat(2, 2);
    set.L.a = {0.5, 0.3, 0.3, 0.4};
    net.cpl.push_back(set);
    net.r("sec", "0", 5.0); // fixed low resistance: its value never changes
    net.vc.push_back({net.n("drv"), 0, net.n("sec"), 0, 2e-3});
    net.r("drv", "0", 2.2e3);
    net.port.push_back({net.n("n2"), 0});
    net.port.push_back({net.n("drv"), net.n("n1")});
    net.out("drv", "0");
    net.out(last, "n1");
    return net;
}

void expectSameSystem(const dk::Sys& a, const dk::Sys& b, double rel) {
    const std::pair<const dk::Mat*, const dk::Mat*> mats[] = {
        {&a.Sxx, &b.Sxx}, {&a.Sxu, &b.Sxu}, {&a.Sxi, &b.Sxi}, {&a.Spx, &b.Spx}, {&a.Spu, &b.Spu},
        {&a.K, &b.K},     {&a.Syx, &b.Syx}, {&a.Syu, &b.Syu}, {&a.Syi, &b.Syi}};
    for (const auto& [x, y] : mats) {
        const double scale = std::fmax(dktest::maxAbs(*y), 1e-300);
        EXPECT_LE(dktest::maxAbsDiff(*x, *y) / scale, rel);
    }
}

TEST(CompilerCache, SecondCompileIsIncrementalAndIdentical) {
    const dk::Net net = ladder({0.1, 0.5, 0.9, 0.3});
    dk::Compiler c;
    const dk::Sys first = c.compile(net, kFs);
    EXPECT_EQ(c.updates, 0);
    const dk::Sys second = c.compile(net, kFs);
    EXPECT_EQ(c.updates, 1);
    expectSameSystem(second, first, 0.0);
}

TEST(CompilerCache, WhatForcesAFullCompile) {
    const std::vector<double> base = {0.1, 0.5, 0.9, 0.3, 0.2, 0.6, 0.7}; // 14 pot resistors
    struct Case {
        const char* what;
        std::function<void(dk::Net&, double&)> change;
        int updates; // after the second compile: 1 incremental, 0 full
    };
    const Case cases[] = {
        {"one resistor", [](dk::Net& n, double&) { n.res[0].v *= 1.5; }, 1},
        {"twelve resistors",
         [](dk::Net& n, double&) {
             for (int k = 0; k < 12; ++k) n.res[k].v *= 1.1;
         },
         1},
        {"thirteen resistors",
         [](dk::Net& n, double&) {
             for (int k = 0; k < 13; ++k) n.res[k].v *= 1.1;
         },
         0},
        {"5 to 100 ohm", [](dk::Net& n, double&) { n.res[14].v = 100.0; }, 0},
        {"capacitor value", [](dk::Net& n, double&) { n.cap[1].v *= 2.0; }, 0},
        {"sample rate", [](dk::Net&, double& fs) { fs = 44100.0; }, 0},
        {"added element", [](dk::Net& n, double&) { n.r("n1", "0", 1e6); }, 0},
        {"transconductance", [](dk::Net& n, double&) { n.vc[0].g = 1e-3; }, 0},
        {"winding inductance", [](dk::Net& n, double&) { n.cpl[0].L.a[3] = 0.41; }, 0},
    };
    for (const Case& k : cases) {
        dk::Net net = ladder(base);
        ASSERT_EQ(net.res[14].v, 5.0);
        dk::Compiler c;
        c.compile(net, kFs);
        double fs = kFs;
        k.change(net, fs);
        const dk::Sys s = c.compile(net, fs);
        EXPECT_TRUE(s.ready) << k.what;
        EXPECT_EQ(c.updates, k.updates) << k.what;
        dk::Compiler fresh;
        expectSameSystem(s, fresh.compile(net, fs), 1e-10);
    }
}

TEST(CompilerCache, SixteenPotMovesAgreeWithFreshCompileThenFullAgain) {
    std::vector<double> pot = {0.1, 0.5, 0.9, 0.3, 0.2, 0.6};
    dk::Compiler c;
    c.compile(ladder(pot), kFs);
    for (int move = 1; move <= 16; ++move) {
        pot[move % pot.size()] = std::fmod(0.37 * move, 1.0);
        pot[(move + 3) % pot.size()] = std::fmod(0.71 * move, 1.0);
        const dk::Net net = ladder(pot);
        const dk::Sys s = c.compile(net, kFs);
        ASSERT_EQ(c.updates, move);
        dk::Compiler fresh;
        expectSameSystem(s, fresh.compile(net, kFs), 1e-9);
    }
    c.compile(ladder(pot), kFs); // the 17th compile inverts again
    EXPECT_EQ(c.updates, 0);
}

TEST(CompilerCache, NearlySingularUpdateTakesTheFullPath) {
    // A negative transconductance of -0.01 S across a 50 ohm resistor: moving the resistor to
    // 100 ohm makes G exactly 0, which the rank-one update cannot represent (1 + dG M = 0).
    // A full compile gives the node its 1e-12 S floor instead.
    dk::Net net;
    const int a = net.n("a");
    net.r("a", "0", 50.0);
    net.vc.push_back({a, 0, a, 0, -0.01});
    net.port.push_back({a, 0});
    dk::Compiler c;
    ASSERT_TRUE(c.compile(net, kFs).ready);
    net.res[0].v = 100.0;
    const dk::Sys s = c.compile(net, kFs);
    EXPECT_EQ(c.updates, 0);
    ASSERT_TRUE(s.ready);
    EXPECT_NEAR(s.K(0, 0), -1e12, 1e-3);
}

TEST(CompilerCache, SameTopoComparesEverythingButResistorValues) {
    const dk::Net base = ladder({0.2, 0.4, 0.6});
    struct Case {
        const char* what;
        std::function<void(dk::Net&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](dk::Net&) {}, true},
        {"resistor value", [](dk::Net& n) { n.res[2].v = 7.0; }, true},
        {"resistor nodes", [](dk::Net& n) { n.res[2].b = 1; }, false},
        {"capacitor value", [](dk::Net& n) { n.cap[0].v = 1.0; }, false},
        {"capacitor NaN", [](dk::Net& n) { n.cap[0].v = std::nan(""); }, false},
        {"source resistance", [](dk::Net& n) { n.src[0].r = 1.0; }, false},
        {"source input", [](dk::Net& n) { n.src[0].input = 1; }, false},
        {"port nodes", [](dk::Net& n) { n.port[1].b = 0; }, false},
        {"output nodes", [](dk::Net& n) { n.outs[0].a = 1; }, false},
        {"transconductance", [](dk::Net& n) { n.vc[0].d = 1; }, false},
        {"winding pair", [](dk::Net& n) { n.cpl[0].w[1].second = 1; }, false},
        {"inductance", [](dk::Net& n) { n.cpl[0].L.a[1] = 0.2; }, false},
        {"node count", [](dk::Net& n) { n.n("extra"); }, false},
        {"output count", [](dk::Net& n) { n.out("n1", "0"); }, false},
    };
    for (const Case& k : cases) {
        dk::Net other = base;
        k.change(other);
        EXPECT_EQ(dk::Compiler::sameTopo(base, other), k.same) << k.what;
    }
}

void expectBitIdentical(const dk::Sys& a, const dk::Sys& b) {
    const std::pair<const dk::Mat*, const dk::Mat*> mats[] = {
        {&a.Sxx, &b.Sxx}, {&a.Sxu, &b.Sxu}, {&a.Sxi, &b.Sxi}, {&a.Spx, &b.Spx}, {&a.Spu, &b.Spu},
        {&a.K, &b.K},     {&a.Syx, &b.Syx}, {&a.Syu, &b.Syu}, {&a.Syi, &b.Syi}, {&a.Kt, &b.Kt}};
    for (const auto& [x, y] : mats) {
        EXPECT_EQ(x->r, y->r);
        EXPECT_EQ(x->c, y->c);
        EXPECT_EQ(x->a, y->a);
    }
    const std::pair<const dk::Sys::Csr*, const dk::Sys::Csr*> csrs[] = {
        {&a.Cp, &b.Cp}, {&a.Ck, &b.Ck}, {&a.Cx, &b.Cx}, {&a.Cy, &b.Cy}};
    for (const auto& [x, y] : csrs) {
        EXPECT_EQ(x->rowStart, y->rowStart);
        EXPECT_EQ(x->col, y->col);
        EXPECT_EQ(x->val, y->val);
    }
}

// Recompiling in place from resistor values follows compile's rules (rank-one updates, a new
// inversion below 10 ohm, beyond twelve changes and after sixteen updates) and gives its results
// bit for bit, without allocating once the first compile is done.
TEST(CompilerCache, RecompileInPlaceMatchesCompileAndAllocatesNothing) {
    std::vector<double> pot = {0.1, 0.5, 0.9, 0.3, 0.2, 0.6};
    dk::Compiler inPlace, reference;
    dk::Sys sys = inPlace.compile(ladder(pot), kFs);
    reference.compile(ladder(pot), kFs);
    std::vector<double> ohms(ladder(pot).res.size());
    size_t allocations = 0;
    std::vector<int> full;
    for (int move = 1; move <= 28; ++move) {
        pot[move % pot.size()] = std::fmod(0.37 * move, 1.0);
        dk::Net net = ladder(pot);
        if (move == 5) net.res[2].v = 4.0; // below 10 ohm: inverted anew
        if (move == 9)
            for (int k = 0; k < 13; ++k) net.res[k].v *= 1.01; // more than twelve changes
        for (size_t k = 0; k < ohms.size(); ++k) ohms[k] = net.res[k].v;
        const trevaktest::AllocationGuard guard;
        ASSERT_TRUE(inPlace.recompile(ohms, sys));
        allocations += guard.count();
        const dk::Sys ref = reference.compile(net, kFs);
        ASSERT_EQ(inPlace.updates, reference.updates) << move;
        if (inPlace.updates == 0) full.push_back(move);
        expectBitIdentical(sys, ref);
    }
    // To and from 4 ohm, thirteen changes and back, and the 17th update after that.
    EXPECT_EQ(full, (std::vector<int>{5, 6, 9, 10, 27}));
    EXPECT_EQ(allocations, 0u);

    ohms.pop_back();
    EXPECT_FALSE(inPlace.recompile(ohms, sys)) << "one value short";
    EXPECT_FALSE(dk::Compiler().recompile(ohms, sys)) << "nothing compiled yet";
}

} // namespace
