// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Knob positions of parameter values and the hit areas of the panel's controls.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/layout.h"

using namespace trevakgui;

TEST(Knob01, MapsEachScaleOntoTheKnobTravel) {
    struct Case {
        int id;
        double value, pos;
    };
    // Expected positions worked out by hand from each scale's ends: Level is logarithmic over
    // 20 mV..2 V (two decades), Varispeed over 0.25..2 (three octaves), the rest linear.
    const Case cases[] = {
        {0, 0, 0},         {0, 5, 0.5},        {0, 10, 1},        {0, 12, 1.2},  // not clamped
        {14, 20, 0},       {14, 200, 0.5},     {14, 2000, 1},     {14, 10, 0},
        {15, -24, 0},      {15, 0, 0.5},       {15, 24, 1},
        {18, 0.25, 0},     {18, 0.5, 1.0 / 3}, {18, 1, 2.0 / 3},  {18, 2, 1},    {18, 0.1, 0},
        {20, 20, 0},       {21, 395, 0.5},     {23, 770, 1},
        {17, 6.7, 0.67},   {19, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(knob01(c.id, c.value), c.pos, 1e-12) << "id " << c.id << " value " << c.value;
}

TEST(Knob01, PointerAnglesOfTheTravelEnds) {
    EXPECT_DOUBLE_EQ(knobAngleDeg(0), -150);
    EXPECT_DOUBLE_EQ(knobAngleDeg(0.5), 0);
    EXPECT_DOUBLE_EQ(knobAngleDeg(1), 150);
    EXPECT_NEAR(knobAngleDeg(knob01(18, 1.0)), 50, 1e-9);
}

TEST(HitTest, ControlsAndTheEdgesOfTheirAreas) {
    struct Case {
        double x, y;
        int id;
    };
    const Case cases[] = {
        {470, 128, 100},             // Input centre
        {470 + 39, 128, 100},        // exactly 39 units: inside
        {470 + 39.01, 128, -1},      // just outside
        {470, 128 - 39, 100},
        {2610, 128, 106},            // Output
        {2130, 128, 107},            // Dry
        {1640 + 32.5, 128, 110},     // head knob: exactly 32.5 units
        {1640 + 32.6, 128, -1},
        {1910, 128 + 32.5, 113},
        {1085, 76, 0},               // mode buttons
        {1085 + 40, 76 + 20, 0},     // the corner of the area
        {1085 + 40.5, 76, -1},
        {1085, 128, 1},
        {1085, 180, 2},
        {1085, 100, -1},             // between ECHO and REPEAT (24 and 28 units away)
        {1085, 200.5, -1},
        {1262, 100, 10},             // feedback heads
        {1502 + 31, 100 + 18, 13},
        {1502 + 31.5, 100, -1},
        {1342, 172, 21},             // playback heads
        {1422, 172 - 18, 22},
        {1422, 136, -1},             // between the rows
        {2735, 128, 30},             // MAINS
        {2735 + 39.99, 128, 30},
        {2735 + 40, 128, -1},        // the lever area is open at 40
        {2735, 128 - 40, -1},
        {1995, 128 + 39.9, 31},      // LINK
        {1995 - 40, 128, -1},
        {10, 10, -1},
        {330, 128, -1},              // the magic eye is not a control
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTest(c.x, c.y), c.id) << "at (" << c.x << ", " << c.y << ")";
}

TEST(HitTest, EveryKnobCentreHitsItsOwnKnob) {
    for (int k = 0; k < kKnobCount; ++k)
        EXPECT_EQ(hitTest(WSKNOB[k].x, WSKNOB[k].y), kHoverKnob0 + k);
}

// The width a new editor takes on a screen of a given width: 90 % of the screen (rounded down)
// between the smallest width and the default; the 1600-pixel screen that cut the status strip
// at 1640 gets 1440.
TEST(OpeningWidth, FitsNinetyPercentOfTheScreenUpToTheDefault) {
    const struct {
        int screen, width;
    } cases[] = {{1600, 1440}, {1366, 1229}, {1822, 1639}, {1823, 1640}, {3840, 1640},
                 {778, 700},   {640, 700},   {0, 1640},    {-5, 1640}};
    for (const auto& c : cases) EXPECT_EQ(openingWidth(c.screen), c.width) << c.screen;
}
