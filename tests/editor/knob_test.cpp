// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// From knob positions to parameter values through the shell's own callbacks (which clamp and
// drop unchanged values), including the head link.

#include <gtest/gtest.h>

#include "tests/editor/editor_fixture.h"

using namespace trevakgui;
using edtest::kinds;

namespace {

class KnobTest : public edtest::EditorTest {
protected:
    void heads(double a, double b, double c, double d) {
        const double v[4] = {a, b, c, d};
        for (int j = 0; j < 4; ++j) set(kParHead1 + j, v[j]);
    }
    void expectHeads(double a, double b, double c, double d, double tol) {
        EXPECT_NEAR(value(20), a, tol);
        EXPECT_NEAR(value(21), b, tol);
        EXPECT_NEAR(value(22), c, tol);
        EXPECT_NEAR(value(23), d, tol);
    }
};

constexpr double kU = trevakgui::kHeadUnitMs;

} // namespace

TEST_F(KnobTest, EachMappingOnItsGrid) {
    const struct {
        int knob;
        double pos, value;
    } cases[] = {
        // Values worked out by hand on each parameter's grid.
        {0, 0.27, 2.7},     {0, 0.274, 2.7},   {0, 0.275, 2.8},  {0, -0.3, 0},     {0, 1.7, 10},
        {1, 0.5, 5},        {7, 0.67, 6.7},    {9, 0.999, 10},
        {6, 0.52, 1.0},     {6, 0.5, 0},       {6, 0.0, -24},    {6, 1.2, 24},     {6, 0.51, 0.5},
        {5, 0.52, 219},     {5, 0, 20},        {5, 1, 2000},     {5, 0.5, 200},    {5, -1, 20},
        {8, 2.0 / 3 + 0.02, 1.04}, {8, 0, 0.25}, {8, 1, 2},      {8, 2.0 / 3, 1},
        {10, 0.5, 395},     {11, 0, 20},       {12, 1, 770},     {13, 0.1, 95},    {13, 2, 770},
        {10, 0.0007, 20.5},
    };
    for (const auto& c : cases) {
        g.setKnob(c.knob, c.pos);
        EXPECT_NEAR(value(KPARAM[c.knob]), c.value, 1e-9) << "knob " << c.knob << " pos " << c.pos;
    }
}

TEST_F(KnobTest, UnchangedValueQueuesNothing) {
    g.setKnob(0, 0.25);  // Input already at 2.5
    EXPECT_TRUE(drain().empty());
    g.setKnob(0, 0.3);
    EXPECT_EQ(kinds(drain()), "B0 V0 E0");
}

TEST_F(KnobTest, LinkedHeadsScaleTogetherAndStopAtTheRangeEnds) {
    set(kParLink, 1);
    g.dragKnob = 10;
    for (int j = 0; j < 4; ++j) g.dragHeads[j] = (j + 1) * kU;
    g.setKnob(10, knob01(20, 100));  // head 1 to 100 ms: the others keep their proportions
    expectHeads(100, 200, 300, 400, 1e-9);
    g.setKnob(10, knob01(20, 300));  // head 4 would pass 770: the group stops there
    expectHeads(192.5, 385, 577.5, 770, 1e-9);
    g.setKnob(10, -1);               // head 1 down to 20 ms
    expectHeads(20, 40, 60, 80, 1e-9);
}

TEST_F(KnobTest, LinkedHeadsUseTheDragStartOnlyForTheDraggedKnob) {
    set(kParLink, 1);
    heads(100, 200, 300, 400);
    g.dragKnob = 10;
    for (int j = 0; j < 4; ++j) g.dragHeads[j] = (j + 1) * kU;
    g.setKnob(11, knob01(21, 300));  // not the dragged knob: scales the current values
    expectHeads(150, 300, 450, 600, 1e-9);
}

TEST_F(KnobTest, LinkedHeadsSnapOntoTheDefaultPattern) {
    set(kParLink, 1);
    heads(75, 150, 225, 300);
    g.setKnob(13, knob01(23, 297.5));  // 74.375 .. 297.5, all within 0.3 ms of the defaults
    EXPECT_EQ(value(20), 74.39824945295405);
    EXPECT_EQ(value(21), 148.7964989059081);
    EXPECT_EQ(value(22), 223.19474835886214);
    EXPECT_EQ(value(23), 297.5929978118162);

    heads(75, 150, 225, 300);
    g.setKnob(10, knob01(20, 74.5));  // head 4 would land 0.41 ms off: no snap
    expectHeads(74.5, 149, 223.5, 298, 1e-9);
}

TEST_F(KnobTest, LinkedTurnSendsEachHeadItsOwnTriple) {
    set(kParLink, 1);
    drain();
    g.setKnob(12, knob01(22, 250));
    EXPECT_EQ(kinds(drain()), "B20 V20 E20 B21 V21 E21 B22 V22 E22 B23 V23 E23");
}

TEST_F(KnobTest, HeadWithoutLinkMovesAlone) {
    g.setKnob(11, knob01(21, 333.3));
    expectHeads(kU, 333.5, 3 * kU, 4 * kU, 1e-9);  // 0.5 ms grid
}

TEST_F(KnobTest, GestureHeadsCoversAllFourHeadsWithLink) {
    g.gestureHeads(0, true);
    EXPECT_EQ(kinds(drain()), "B0");
    g.gestureHeads(0, false);
    EXPECT_EQ(kinds(drain()), "E0");

    set(kParLink, 1);
    g.gestureHeads(10, true);  // each begin closes the one before: only 23 stays open
    EXPECT_EQ(kinds(drain()), "B20 E20 B21 E21 B22 E22 B23");
    EXPECT_EQ(pl.gestureParam, 23);
    g.gestureHeads(10, false);
    EXPECT_EQ(kinds(drain()), "E23");
    EXPECT_EQ(pl.gestureParam, -1);

    set(kParLink, 0);
    g.gestureHeads(12, true);
    EXPECT_EQ(kinds(drain()), "B22");
}

TEST_F(KnobTest, ReleaseEndsWhatThePressBeganEvenIfLinkChanged) {
    for (double linkAtPress : {1.0, 0.0}) {
        set(kParLink, linkAtPress);
        g.gestureHeads(11, true);
        set(kParLink, 1 - linkAtPress);  // automation flips LINK mid-drag
        g.gestureHeads(11, false);
        EXPECT_EQ(pl.gestureParam, -1) << "LINK at press " << linkAtPress;
        const auto evs = drain();
        ASSERT_FALSE(evs.empty());
        EXPECT_EQ(evs.back().kind, Plugin::GuiEv::End);
        EXPECT_EQ(evs.back().param, linkAtPress > 0.5 ? 23 : 21);
    }
}

TEST_F(KnobTest, GestureHeadsWithoutCallbackDoesNothing) {
    g.gesture = nullptr;
    g.gestureHeads(0, true);
    EXPECT_TRUE(drain().empty());
}
