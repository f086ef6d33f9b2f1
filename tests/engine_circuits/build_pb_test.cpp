// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Playback side netlist: shape, numbering, the mode and head-button contacts, and which values
// follow the Setting.
#include "dk/compiler.h"
#include "engine/circuits.h"
#include "engine/triode.h"
#include "tests/engine_circuits/net_names.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

namespace {

using circuittest::changedResistors;
using circuittest::headNode;
using circuittest::NamePair;
using circuittest::nodeNames;
using circuittest::resistorBetween;

// Nodes in order of first mention: "dry", then per head hb, pg, pp, ts, h, sw (the first head also
// introduces the buses W, T, B), then the shared part of the circuit. The heads' windings are not
// part of this netlist: the drum's playback filter delivers the voltage at their terminals "hb".
std::vector<std::string> expectedPbNodes() {
    std::vector<std::string> v = {"0", "dry"};
    for (int k = 0; k < 4; ++k) {
        for (const char* p : {"hb", "pg", "pp", "ts", "h", "sw"}) v.push_back(headNode(p, k));
        if (k == 0)
            for (const char* bus : {"W", "T", "B"}) v.push_back(bus);
    }
    for (const char* n :
         {"N",  "X",  "G",  "F",  "lt", "lw", "lb", "g5b", "B2p", "k3", "p3",  "t1", "b4",
          "bw", "b5", "vo", "tt", "tw", "tb", "vw", "mx",  "g4b", "bs", "k4b", "out"})
        v.push_back(n);
    return v;
}

TEST(BuildPb, NodesInputsOutputsAndTheOneDevice) {
    const trevak::Parts parts;
    const trevak::Built b = trevak::buildPb(parts, trevak::Setting{});
    const dk::Net& n = b.net;
    const auto names = nodeNames(n);
    EXPECT_EQ(names, expectedPbNodes());

    // Six inputs: dry, heads 1..4 (at their winding terminals), B2; each through 1 ohm.
    ASSERT_EQ(n.src.size(), 6u);
    EXPECT_EQ(names[n.src[0].node], "dry");
    EXPECT_EQ(n.src[0].input, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(names[n.src[1 + k].node], headNode("hb", k));
        EXPECT_EQ(n.src[1 + k].r, 1.0);
        EXPECT_EQ(n.src[1 + k].input, k + 1);
    }
    EXPECT_EQ(names[n.src[5].node], "B2p");
    EXPECT_EQ(n.src[5].r, 1.0);
    EXPECT_EQ(n.src[5].input, 5);

    ASSERT_EQ(n.outs.size(), 2u);
    EXPECT_EQ(names[n.outs[0].a], "out");
    EXPECT_EQ(names[n.outs[1].a], "g5b");
    EXPECT_EQ(n.outs[0].b, 0);
    EXPECT_EQ(n.outs[1].b, 0);

    ASSERT_EQ(b.devs.size(), 1u);
    EXPECT_EQ(b.devs[0].kind, trevak::kEcc83);
    EXPECT_EQ(b.devs[0].port0, 0);
    EXPECT_EQ(b.devs[0].nport, 2);
    EXPECT_EQ(b.group, std::vector<int>{0});
    ASSERT_EQ(n.port.size(), 2u);
    EXPECT_EQ(names[n.port[0].a], "G");
    EXPECT_EQ(names[n.port[0].b], "k3");
    EXPECT_EQ(names[n.port[1].a], "p3");
    EXPECT_EQ(names[n.port[1].b], "k3");

    // Five linearised stages: four inverting preamplifiers and the cathode follower.
    double gm, rp, gmF, rpF;
    trevak::smallSignal(parts.preOpV, parts.preOpI, gm, rp);
    trevak::smallSignal(parts.v4bOpV, parts.v4bOpI, gmF, rpF);
    ASSERT_EQ(n.vc.size(), 5u);
    for (int k = 0; k < 4; ++k) {
        const auto& g = n.vc[k];
        EXPECT_EQ(names[g.a], headNode("pp", k));
        EXPECT_EQ(g.b, 0);
        EXPECT_EQ(names[g.c], headNode("pg", k));
        EXPECT_EQ(g.d, 0);
        EXPECT_EQ(g.g, gm);
        EXPECT_EQ(resistorBetween(n, headNode("pp", k), "0", 0), rp);
        EXPECT_EQ(resistorBetween(n, headNode("pp", k), "0", 1), parts.rPrePlate);
        EXPECT_EQ(resistorBetween(n, headNode("ts", k), "0"), parts.potPreTap * parts.preTapPos);
    }
    const auto& f = n.vc[4];
    EXPECT_EQ(f.a, 0);
    EXPECT_EQ(names[f.b], "k4b");
    EXPECT_EQ(names[f.c], "g4b");
    EXPECT_EQ(names[f.d], "k4b");
    EXPECT_EQ(f.g, gmF);
    EXPECT_EQ(resistorBetween(n, "0", "k4b"), rpF);

    EXPECT_TRUE(n.cpl.empty());
    // Per head 9 resistors (the head pot counts two) and 5 capacitors; 36 resistors and 15
    // capacitors (V3's two included) in the shared part.
    EXPECT_EQ(n.res.size(), 4u * 9u + 36u);
    EXPECT_EQ(n.cap.size(), 4u * 5u + 15u);
}

// The mode selector's three contacts, as a table of the unit's switch positions.
TEST(BuildPb, ModeContacts) {
    const trevak::Parts p;
    struct Case {
        uint32_t mode;
        double gx, gw, fn;
    };
    const Case cases[] = {
        {0, p.rClosed, p.rOpen, p.rOpen},   // Echo: playback bus, no feedback
        {1, p.rClosed, p.rOpen, p.rClosed}, // Repeat: playback bus and feedback
        {2, p.rOpen, p.rClosed, p.rClosed}, // Swell: swell bus and feedback
        {3, p.rClosed, p.rOpen, p.rClosed}, // out of range: neither Swell nor Echo
        {99, p.rClosed, p.rOpen, p.rClosed},
    };
    for (const auto& c : cases) {
        trevak::Setting s;
        s.mode = c.mode;
        const dk::Net n = trevak::buildPb(p, s).net;
        EXPECT_EQ(resistorBetween(n, "G", "X"), c.gx) << c.mode;
        EXPECT_EQ(resistorBetween(n, "G", "W"), c.gw) << c.mode;
        EXPECT_EQ(resistorBetween(n, "F", "N"), c.fn) << c.mode;
    }
}

TEST(BuildPb, HeadButtonsConnectHeadsToTheirBuses) {
    const trevak::Parts p;
    trevak::Setting s;
    const bool play[4] = {true, false, true, false};
    const bool feed[4] = {false, false, true, true};
    for (int k = 0; k < 4; ++k) {
        s.play[k] = play[k];
        s.feed[k] = feed[k];
    }
    const dk::Net n = trevak::buildPb(p, s).net;
    for (int k = 0; k < 4; ++k) {
        const std::string h = headNode("h", k);
        EXPECT_EQ(resistorBetween(n, h, "T"), feed[k] ? p.rHeadButton : p.rOpen) << k;
        EXPECT_EQ(resistorBetween(n, h, "B"), play[k] ? p.rHeadButton : p.rOpen) << k;
    }
}

// Each Setting field against the resistors it may move.
TEST(BuildPb, OnlyTheListedResistorsFollowTheSetting) {
    const trevak::Parts parts;
    const trevak::Setting base; // Repeat, head 2 on both buses
    const trevak::Built ref = trevak::buildPb(parts, base);
    struct Case {
        const char* name;
        void (*change)(trevak::Setting&);
        std::set<NamePair> expect;
    };
    const Case cases[] = {
        {"swell", [](trevak::Setting& s) { s.swell = 0.9; }, {{"lt", "lw"}, {"lw", "lb"}}},
        {"volume", [](trevak::Setting& s) { s.volume = 0.3; }, {{"vo", "vw"}, {"vw", "0"}}},
        {"bass", [](trevak::Setting& s) { s.bass = 0.2; }, {{"b4", "bw"}, {"bw", "b5"}}},
        {"treble", [](trevak::Setting& s) { s.treble = 0.8; }, {{"tt", "tw"}, {"tw", "tb"}}},
        {"treble NaN",
         [](trevak::Setting& s) { s.treble = std::numeric_limits<double>::quiet_NaN(); },
         {}},
        {"echo", [](trevak::Setting& s) { s.mode = 0; }, {{"F", "N"}}},
        {"swell mode", [](trevak::Setting& s) { s.mode = 2; }, {{"G", "X"}, {"G", "W"}}},
        {"play 1", [](trevak::Setting& s) { s.play[0] = true; }, {{"h0", "B"}}},
        {"play 2 off", [](trevak::Setting& s) { s.play[1] = false; }, {{"h1", "B"}}},
        {"feed 4", [](trevak::Setting& s) { s.feed[3] = true; }, {{"h3", "T"}}},
        {"dry", [](trevak::Setting& s) { s.dry = 0.1; }, {}},
        {"input", [](trevak::Setting& s) { s.input = 0.9; }, {}},
        {"everything",
         [](trevak::Setting& s) {
             s = trevak::Setting{0.0,
                                 1.0,
                                 0.0,
                                 1.0,
                                 0.0,
                                 0.0,
                                 2,
                                 {true, true, true, true},
                                 {true, false, true, true}};
         },
         {{"lt", "lw"},
          {"lw", "lb"},
          {"vo", "vw"},
          {"vw", "0"},
          {"b4", "bw"},
          {"bw", "b5"},
          {"tt", "tw"},
          {"tw", "tb"},
          {"G", "X"},
          {"G", "W"},
          {"h0", "B"},
          {"h2", "B"},
          {"h3", "B"},
          {"h0", "T"},
          {"h1", "T"},
          {"h2", "T"},
          {"h3", "T"}}},
    };
    for (const auto& c : cases) {
        trevak::Setting s = base;
        c.change(s);
        const trevak::Built b = trevak::buildPb(parts, s);
        EXPECT_TRUE(dk::Compiler::sameTopo(ref.net, b.net)) << c.name;
        EXPECT_EQ(b.group, ref.group) << c.name;
        EXPECT_EQ(changedResistors(ref.net, b.net), c.expect) << c.name;
    }
}

} // namespace
