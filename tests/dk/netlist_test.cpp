// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Netlist building: node numbering, value clamps and value semantics.

#include "dk/netlist.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// net.n maps a name to a node number: "0" gives 0 without adding an entry, and each new name takes
// the next number, counted in nodes and recorded in names.
TEST(Netlist, GroundAndNodeNumbering) {
    dk::Net net;
    EXPECT_EQ(net.n("0"), 0);
    EXPECT_EQ(net.nodes, 0);
    EXPECT_TRUE(net.names.empty());

    EXPECT_EQ(net.n("g4"), 1);
    // Asking for a known name again returns its existing number rather than a new one.
    EXPECT_EQ(net.n("g4"), 1);
    EXPECT_EQ(net.n("00"), 2); // only the one-character "0" is ground
    EXPECT_EQ(net.n("0a"), 3);
    EXPECT_EQ(net.nodes, 3);
    EXPECT_EQ(net.names.size(), 3u);
}

TEST(Netlist, AddersNumberNewNodesInArgumentOrder) {
    dk::Net net;
    net.r("first", "second", 100.0);
    net.c("third", "fourth", 1e-9);
    // out also numbers its arguments in order, so "fifth" gets 5 while the already known "first"
    // keeps 1.
    net.out("fifth", "first");
    EXPECT_EQ(net.names.at("first"), 1);
    EXPECT_EQ(net.names.at("second"), 2);
    EXPECT_EQ(net.names.at("third"), 3);
    EXPECT_EQ(net.names.at("fourth"), 4);
    EXPECT_EQ(net.names.at("fifth"), 5);
    ASSERT_EQ(net.outs.size(), 1u);
    EXPECT_EQ(net.outs[0].a, 5);
    EXPECT_EQ(net.outs[0].b, 1);
}

TEST(Netlist, ResistanceClampCapacitanceUnchanged) {
    struct Case {
        double given, stored;
    };
    const Case cases[] = {
        {0.0, 0.001}, {1e-6, 0.001}, {-5.0, 0.001}, {0.002, 0.002}, {470.0, 470.0}};
    dk::Net net;
    for (const Case& c : cases) net.r("a", "b", c.given);
    ASSERT_EQ(net.res.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(net.res[k].v, cases[k].stored);

    // NaN passes through unclamped, and a zero capacitance is kept as given.
    net.r("a", "b", std::nan(""));
    EXPECT_TRUE(std::isnan(net.res.back().v));
    net.c("a", "0", 0.0);
    EXPECT_EQ(net.cap.back().v, 0.0);
}

TEST(Netlist, NothingIsMergedAndOrderIsKept) {
    dk::Net net;
    net.r("a", "b", 1.0e3);
    net.r("a", "b", 1.0e3);
    // Reversed terminals are stored as given, so res[2].a is b's number, 2.
    net.r("b", "a", 2.0e3);
    ASSERT_EQ(net.res.size(), 3u);
    EXPECT_EQ(net.res[2].a, 2);
    EXPECT_EQ(net.res[2].v, 2.0e3);
}

TEST(Netlist, CopyIsIndependent) {
    dk::Net original;
    original.r("in", "out", 1e3);
    // Adding nodes or editing values in the copy leaves the original's names, element lists and
    // node count unchanged.
    dk::Net copy = original;
    copy.r("out", "new", 2e3);
    copy.c("new", "0", 1e-6);
    copy.res[0].v = 5.0;
    EXPECT_EQ(original.nodes, 2);
    EXPECT_EQ(original.names.count("new"), 0u);
    EXPECT_EQ(original.res.size(), 1u);
    EXPECT_EQ(original.res[0].v, 1e3);
    EXPECT_TRUE(original.cap.empty());
    EXPECT_EQ(copy.nodes, 3);
}

} // namespace
