// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The builders' adders: the potentiometer rule, triode and inductor records, solve groups.
#include "engine/helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using trevak::Taper;

// One pot case: a wiper position and taper in, and the expected ohms of the top-to-wiper and
// wiper-to-bottom resistors out.
struct PotCase {
    const char* name;
    double position;
    Taper taper;
    double top, bottom; // expected halves of a 1 Mohm pot
};

// Audio taper reference: t = (a^p - 1) / (a - 1) with a = 289 / 9, so t(0.5) = (17/3 - 1) / (280/9)
// = 0.15 exactly in real arithmetic, and t(0.25) = (sqrt(17/3) - 1) / (280/9).
const double kT25 = (std::sqrt(17.0 / 3.0) - 1.0) * 9.0 / 280.0;
// Non-finite positions are not clamped like finite out-of-range ones. In the table below they land
// at mid travel.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Finite positions clamp to 0..1 (-0.3 acts as 0, 7 as 1). Each half is at least 1 ohm, so
// position 0 gives 1e6 and 1, not 1e6 and 0. NaN and both infinities act as 0.5, which the log
// taper turns into 0.15: 850000 and 150000. At 1 - 1e-9 the top half would be 0.001 ohm, so it
// rises to 1 while the bottom stays 999999.999. The halves then sum to just over 1e6.
const PotCase kPots[] = {
    {"linear at 0", 0.0, Taper::linear, 1e6, 1.0},
    {"linear at 1", 1.0, Taper::linear, 1.0, 1e6},
    {"linear at 0.67", 0.67, Taper::linear, 330000, 670000},
    {"log at 0", 0.0, Taper::log, 1e6, 1.0},
    {"log at 1", 1.0, Taper::log, 1.0, 1e6},
    {"log at 0.5", 0.5, Taper::log, 850000, 150000},
    {"log at 0.25", 0.25, Taper::log, 1e6 * (1 - kT25), 1e6 * kT25},
    {"below 0", -0.3, Taper::linear, 1e6, 1.0},
    {"above 1", 7.0, Taper::log, 1.0, 1e6},
    {"NaN", kNaN, Taper::linear, 500000, 500000},
    {"NaN log", kNaN, Taper::log, 850000, 150000},
    {"+inf", kInf, Taper::linear, 500000, 500000},
    {"-inf", -kInf, Taper::linear, 500000, 500000},
    {"near 1 keeps one ohm", 1.0 - 1e-9, Taper::linear, 1.0, 1e6 * (1.0 - 1e-9)},
};

// A fresh Built per case, so the pot's two resistors are always res[0] and res[1]. They are
// compared to within a micro-ohm.
TEST(Helpers, PotSplitsIntoTwoResistorsByTheTaperRule) {
    for (const auto& c : kPots) {
        trevak::Built b;
        trevak::Parts parts;
        trevak::Helpers h(b, parts);
        h.pot("top", "wiper", "bottom", 1e6, c.position, c.taper);
        ASSERT_EQ(b.net.res.size(), 2u) << c.name;
        const auto& r0 = b.net.res[0];
        const auto& r1 = b.net.res[1];
        EXPECT_EQ(r0.a, b.net.names.at("top"));
        EXPECT_EQ(r0.b, b.net.names.at("wiper"));
        EXPECT_EQ(r1.a, b.net.names.at("wiper"));
        EXPECT_EQ(r1.b, b.net.names.at("bottom"));
        EXPECT_NEAR(r0.v, c.top, 1e-6) << c.name;
        EXPECT_NEAR(r1.v, c.bottom, 1e-6) << c.name;
    }
}

TEST(Helpers, TriodeAddsTwoPortsADeviceAndItsCapacitances) {
    trevak::Built b;
    trevak::Parts parts;
    trevak::Helpers h(b, parts);
    // Node 1 and port 0 already exist, so the device's port0 of 1 shows the index is read from the
    // port list, not assumed.
    b.net.n("first"); // an existing node, so the device's ports do not start at port 0 by luck
    b.net.port.push_back({1, 0});
    h.tri(1, "grid", "plate", "cathode");
    const auto& names = b.net.names;
    // New nodes are numbered grid, cathode, plate.
    EXPECT_EQ(names.at("grid"), 2);
    EXPECT_EQ(names.at("cathode"), 3);
    EXPECT_EQ(names.at("plate"), 4);
    ASSERT_EQ(b.net.port.size(), 3u);
    EXPECT_EQ(b.net.port[1].a, 2);
    EXPECT_EQ(b.net.port[1].b, 3);
    EXPECT_EQ(b.net.port[2].a, 4);
    EXPECT_EQ(b.net.port[2].b, 3);
    ASSERT_EQ(b.devs.size(), 1u);
    EXPECT_EQ(b.devs[0].kind, 1);
    EXPECT_EQ(b.devs[0].port0, 1);
    EXPECT_EQ(b.devs[0].nport, 2);
    ASSERT_EQ(b.net.cap.size(), 2u);
    EXPECT_EQ(b.net.cap[0].a, 2); // grid - cathode
    EXPECT_EQ(b.net.cap[0].b, 3);
    EXPECT_EQ(b.net.cap[0].v, parts.cGK);
    EXPECT_EQ(b.net.cap[1].a, 2); // grid - plate
    EXPECT_EQ(b.net.cap[1].b, 4);
    EXPECT_EQ(b.net.cap[1].v, parts.cGP);
}

// The cathode "0" resolves to ground and adds no node: only g and p are counted. Both ports end at
// node 0.
TEST(Helpers, TriodeWithGroundedCathode) {
    trevak::Built b;
    trevak::Parts parts;
    trevak::Helpers h(b, parts);
    h.tri(0, "g", "p", "0");
    EXPECT_EQ(b.net.nodes, 2);
    EXPECT_EQ(b.net.port[0].b, 0);
    EXPECT_EQ(b.net.port[1].b, 0);
    EXPECT_EQ(b.net.port[1].a, b.net.names.at("p"));
}

// The coil is a coupled set with one winding, from a (1) to b (2). Its inductance matrix is 1x1
// and holds 2.5.
TEST(Helpers, CoilIsASetOfOneWinding) {
    trevak::Built b;
    trevak::Parts parts;
    trevak::Helpers h(b, parts);
    h.coil("a", "b", 2.5);
    ASSERT_EQ(b.net.cpl.size(), 1u);
    const auto& set = b.net.cpl[0];
    ASSERT_EQ(set.w.size(), 1u);
    EXPECT_EQ(set.w[0].first, 1);
    EXPECT_EQ(set.w[0].second, 2);
    EXPECT_EQ(set.L.r, 1);
    EXPECT_EQ(set.L.c, 1);
    EXPECT_EQ(set.L(0, 0), 2.5);
}

// Each group call gives its id to the devices added since the previous call. A call with no new
// devices, like group(5), adds nothing, so b.group stays one entry per device.
TEST(Helpers, GroupsCoverDevicesAddedSinceTheLastGrouping) {
    trevak::Built b;
    trevak::Parts parts;
    trevak::Helpers h(b, parts);
    h.tri(0, "g1", "p1", "0");
    h.group(0);
    h.tri(0, "g2", "p2", "k2");
    h.tri(0, "g3", "p2", "k3");
    h.group(1);
    h.group(5); // nothing new: no entry
    h.tri(1, "g4", "p4", "k4");
    h.group(2);
    EXPECT_EQ(b.group, (std::vector<int>{0, 1, 1, 2}));
}

// Nodes are numbered as each name is first met. "s" is 1, and in vccs "0" is ground, "k" becomes
// 2, "g" becomes 3, and the second "k" reuses 2.
TEST(Helpers, SourceAndTransconductanceResolveNodesInArgumentOrder) {
    trevak::Built b;
    trevak::Parts parts;
    trevak::Helpers h(b, parts);
    h.src("s", 650, 3);
    h.vccs("0", "k", "g", "k", 1e-3);
    ASSERT_EQ(b.net.src.size(), 1u);
    EXPECT_EQ(b.net.src[0].node, 1);
    EXPECT_EQ(b.net.src[0].r, 650);
    EXPECT_EQ(b.net.src[0].input, 3);
    ASSERT_EQ(b.net.vc.size(), 1u);
    const auto& g = b.net.vc[0];
    EXPECT_EQ(g.a, 0);
    EXPECT_EQ(g.b, 2); // "k" is numbered before "g"
    EXPECT_EQ(g.c, 3);
    EXPECT_EQ(g.d, 2);
    EXPECT_EQ(g.g, 1e-3);
}

} // namespace
