// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Record side netlist: shape, numbering and which values follow the Setting.
#include "dk/compiler.h"
#include "engine/circuits.h"
#include "tests/engine_circuits/net_names.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <tuple>

namespace {

using circuittest::changedResistors;
using circuittest::NamePair;
using circuittest::nodeNames;
using circuittest::resistorBetween;

// Nodes in order of first mention in the record side's element list (a triode names its grid,
// then its cathode, then its plate).
const std::vector<std::string> kRecNodes = {
    "0",  "B1",  "B2",  "B3", "in", "g4", "p4", "p1", "dry", "n6", "iw",  "g5a", "k5a",
    "pm", "g5b", "k5b", "r1", "x6", "y6", "k6", "p6", "q6",  "tr", "trl", "trs"};

TEST(BuildRec, NodesInputsOutputsAndDevices) {
    const trevak::Built b = trevak::buildRec(trevak::Parts{}, trevak::Setting{});
    const dk::Net& n = b.net;
    EXPECT_EQ(nodeNames(n), kRecNodes);

    // Sources: {node, ohms, input}; five inputs (signal, B1, B2, B3, feedback).
    const auto names = nodeNames(n);
    ASSERT_EQ(n.src.size(), 5u);
    const std::tuple<std::string, double, int> src[] = {
        {"B1", 1, 1}, {"B2", 1, 2}, {"B3", 1, 3}, {"in", 1, 0}, {"g5b", 1, 4}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(names[n.src[k].node], std::get<0>(src[k]));
        EXPECT_EQ(n.src[k].r, std::get<1>(src[k]));
        EXPECT_EQ(n.src[k].input, std::get<2>(src[k]));
    }

    ASSERT_EQ(n.outs.size(), 2u);
    EXPECT_EQ(names[n.outs[0].a], "trs"); // head current through the 1 ohm sense resistor
    EXPECT_EQ(n.outs[0].b, 0);
    EXPECT_EQ(names[n.outs[1].a], "dry");
    EXPECT_EQ(n.outs[1].b, 0);
    EXPECT_EQ(resistorBetween(n, "trs", "0"), 1.0);

    // V4a, V5a, V5b (ECC83) and V6 (ECC82): grid-cathode then plate-cathode ports.
    const char* tubes[4][3] = {
        {"g4", "p4", "0"}, {"g5a", "pm", "k5a"}, {"g5b", "pm", "k5b"}, {"x6", "p6", "k6"}};
    ASSERT_EQ(b.devs.size(), 4u);
    ASSERT_EQ(n.port.size(), 8u);
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(b.devs[d].kind, d == 3 ? 1 : 0);
        EXPECT_EQ(b.devs[d].port0, 2 * d);
        EXPECT_EQ(b.devs[d].nport, 2);
        const auto& pg = n.port[2 * d];
        const auto& pp = n.port[2 * d + 1];
        EXPECT_EQ(names[pg.a], tubes[d][0]) << d;
        EXPECT_EQ(names[pg.b], tubes[d][2]) << d;
        EXPECT_EQ(names[pp.a], tubes[d][1]) << d;
        EXPECT_EQ(names[pp.b], tubes[d][2]) << d;
    }
    EXPECT_EQ(b.group, (std::vector<int>{0, 1, 1, 2}));

    EXPECT_EQ(n.res.size(), 22u);
    EXPECT_EQ(n.cap.size(), 17u);
    ASSERT_EQ(n.cpl.size(), 1u);
    EXPECT_EQ(names[n.cpl[0].w[0].first], "trl");
    EXPECT_EQ(names[n.cpl[0].w[0].second], "trs");
    EXPECT_TRUE(n.vc.empty());
}

// Each Setting field against the resistors it may move: only the Dry trimmer and the Input pot
// belong to the record side; everything else must leave it untouched.
TEST(BuildRec, OnlyTheDryAndInputPotsFollowTheSetting) {
    const trevak::Parts parts;
    const trevak::Setting base;
    const trevak::Built ref = trevak::buildRec(parts, base);
    const std::set<NamePair> dry = {{"p1", "dry"}, {"dry", "0"}};
    const std::set<NamePair> input = {{"n6", "iw"}, {"iw", "0"}};

    struct Case {
        const char* name;
        void (*change)(trevak::Setting&);
        std::set<NamePair> expect;
    };
    const Case cases[] = {
        {"dry 0", [](trevak::Setting& s) { s.dry = 0; }, dry},
        {"dry 1", [](trevak::Setting& s) { s.dry = 1; }, dry},
        {"input 0.9", [](trevak::Setting& s) { s.input = 0.9; }, input},
        {"input NaN",
         [](trevak::Setting& s) { s.input = std::numeric_limits<double>::quiet_NaN(); }, input},
        {"swell", [](trevak::Setting& s) { s.swell = 0.1; }, {}},
        {"volume", [](trevak::Setting& s) { s.volume = 0.1; }, {}},
        {"bass", [](trevak::Setting& s) { s.bass = 0.1; }, {}},
        {"treble", [](trevak::Setting& s) { s.treble = 0.1; }, {}},
        {"mode swell", [](trevak::Setting& s) { s.mode = 2; }, {}},
        {"buttons", [](trevak::Setting& s) { s.play[0] = s.feed[3] = true; }, {}},
    };
    for (const auto& c : cases) {
        trevak::Setting s = base;
        c.change(s);
        const trevak::Built b = trevak::buildRec(parts, s);
        EXPECT_TRUE(dk::Compiler::sameTopo(ref.net, b.net)) << c.name;
        EXPECT_EQ(b.group, ref.group) << c.name;
        EXPECT_EQ(changedResistors(ref.net, b.net), c.expect) << c.name;
    }
}

TEST(BuildRec, DryAtZeroShortsTheDryTap) {
    trevak::Setting s;
    s.dry = 0;
    const trevak::Parts parts;
    const trevak::Built b = trevak::buildRec(parts, s);
    EXPECT_EQ(resistorBetween(b.net, "p1", "dry"), parts.potDry);
    EXPECT_EQ(resistorBetween(b.net, "dry", "0", 0), 1.0);
    EXPECT_EQ(resistorBetween(b.net, "dry", "0", 1), parts.rMixDry + parts.rMixFoot);
}

TEST(BuildRec, NonFiniteDryCountsAsMidTravel) {
    trevak::Setting a, b;
    a.dry = std::numeric_limits<double>::quiet_NaN();
    b.dry = 0.5;
    const trevak::Parts parts;
    const dk::Net na = trevak::buildRec(parts, a).net, nb = trevak::buildRec(parts, b).net;
    EXPECT_TRUE(changedResistors(na, nb).empty());
}

} // namespace
