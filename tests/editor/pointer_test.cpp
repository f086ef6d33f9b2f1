// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Pointer input as pump hands it to the editor: drags, wheel notches, double clicks, button and
// lever clicks, hover and leave, and what reaches the host's event queue.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/editor/editor_fixture.h"

using namespace trevakgui;
using edtest::kinds;

namespace {

class PointerTest : public edtest::EditorTest {};

} // namespace

// Input's travel maps 0..10 onto 250 panel units of vertical motion, measured from the press
// point; the press alone sends only the begin.
TEST_F(PointerTest, DragSendsBeginValuesEnd) {
    EXPECT_TRUE(press(470, 128));  // Input at 2.5, position 0.25
    EXPECT_EQ(kinds(drain()), "B0");
    EXPECT_EQ(g.dragKnob, 0);
    EXPECT_TRUE(move(470, 78));    // 50 of 250 units up: position 0.45
    EXPECT_DOUBLE_EQ(value(0), 4.5);
    // Another 50 units up makes 100 in all: position 0.65, value 6.5.
    EXPECT_TRUE(move(470, 28));
    EXPECT_DOUBLE_EQ(value(0), 6.5);
    EXPECT_TRUE(move(900, 128));   // only the vertical distance counts
    EXPECT_DOUBLE_EQ(value(0), 2.5);
    EXPECT_TRUE(release(470, 128));
    EXPECT_EQ(g.dragKnob, -1);
    // There is one value event per move, with the begin sent at press and the end at release.
    EXPECT_EQ(kinds(drain()), "V0 V0 V0 E0");
}

// At width 1640 one window pixel is 2850 / 1640, about 1.74 panel units.
TEST_F(PointerTest, FullTravelIn144PixelsAtWidth1640AndNothingBeyond) {
    g.width = 1640;  // 250 panel units are 143.9 window pixels
    set(0, 0);
    press(270, 74);  // the Input knob's centre, (470, 128) in panel units
    // 143 pixels are about 248.5 units, 0.994 of the travel, which reads back as 9.9; 144 pixels
    // pass 250 units and clamp at 10.
    move(270, 74 - 143);
    EXPECT_DOUBLE_EQ(value(0), 9.9);
    move(270, 74 - 144);
    EXPECT_DOUBLE_EQ(value(0), 10);
    move(270, 74 - 200);
    move(270, 74 - 300);
    release(270, 74 - 300);
    // The moves past full travel leave the value at 10 and send nothing, so there are only two
    // value events.
    EXPECT_EQ(kinds(drain()), "B0 V0 V0 E0");
}

TEST_F(PointerTest, WheelNotchesOnKnobs) {
    const struct {
        int param;
        double x, start, up, down;
    } cases[] = {
        // One notch is 0.02 of the travel, on each parameter's own grid.
        {0, 470, 2.5, 2.7, 2.3},
        {15, 2610, 0, 1.0, -1.0},
        {14, 2490, 200, 219, 182},
        {18, 2250, 1.0, 1.04, 0.96},
    };
    // Button4 is a notch up and Button5 a notch down, and each notch is a whole gesture sent at
    // once. For Input, 0.02 of 0..10 is 0.2, so 2.5 goes to 2.7.
    for (const auto& c : cases) {
        set(c.param, c.start);
        drain();
        EXPECT_TRUE(press(c.x, 128, Button4));
        EXPECT_DOUBLE_EQ(value(c.param), c.up) << "param " << c.param;
        char triple[32];
        std::snprintf(triple, sizeof triple, "B%d V%d E%d", c.param, c.param, c.param);
        EXPECT_EQ(kinds(drain()), triple);
        set(c.param, c.start);
        EXPECT_TRUE(press(c.x, 128, Button5));
        EXPECT_DOUBLE_EQ(value(c.param), c.down) << "param " << c.param;
        EXPECT_EQ(g.dragKnob, -1) << "the wheel starts no drag";
    }
}

TEST_F(PointerTest, WheelStepsTheModeWithinItsRange) {
    set(kParMode, 1);
    press(1085, 76, Button5);  // down from REPEAT, over the ECHO button: SWELL
    EXPECT_EQ(value(kParMode), 2);
    // SWELL is the top of the range, so another notch down keeps 2.
    press(1085, 128, Button5);
    EXPECT_EQ(value(kParMode), 2);
    set(kParMode, 0);
    drain();
    // At 0 a notch up has nowhere to go, so there is no change and no event.
    press(1085, 180, Button4);
    EXPECT_EQ(value(kParMode), 0);
    EXPECT_TRUE(drain().empty());
    // A left click picks the button under the pointer instead of stepping: the one at y 180 is
    // SWELL.
    press(1085, 180, Button1);
    EXPECT_EQ(value(kParMode), 2);
    EXPECT_TRUE(g.engaged);
}

// Times are in milliseconds. The reset to the default comes as its own gesture, after the first
// click's empty begin and end.
TEST_F(PointerTest, DoubleClickResetsWithinPointThreeFiveSeconds) {
    set(15, 6);
    press(2610, 128, Button1, 10000);
    release(2610, 128, Button1, 10100);
    press(2610, 128, Button1, 10200);  // 0.2 s later: reset to 0 dB, no drag
    EXPECT_EQ(value(15), 0);
    EXPECT_EQ(g.dragKnob, -1);
    EXPECT_EQ(kinds(drain()), "B15 E15 B15 V15 E15");

    set(15, 6);
    press(2610, 128, Button1, 20000);
    release(2610, 128, Button1, 20100);
    press(2610, 128, Button1, 20400);  // 0.4 s: a second drag
    // The gap is counted from press to press: from the release it would be 0.3 s, yet this press
    // drags. dragKnob counts knobs, so parameter 15 is knob 6.
    EXPECT_EQ(value(15), 6);
    EXPECT_EQ(g.dragKnob, 6);
    release(2610, 128, Button1, 20500);
    EXPECT_EQ(kinds(drain()), "B15 E15 B15 E15");
}

TEST_F(PointerTest, DoubleClickNeedsTheSameKnob) {
    set(0, 7);
    press(590, 128, Button1, 1000);
    release(590, 128, Button1, 1050);
    press(470, 128, Button1, 1100);
    EXPECT_EQ(value(0), 7);
    EXPECT_EQ(g.dragKnob, 0);
}

TEST_F(PointerTest, DoubleClickOnAHeadKnob) {
    set(22, 400);
    press(1820, 128, Button1, 1000);
    release(1820, 128, Button1, 1050);
    press(1820, 128, Button1, 1100);
    EXPECT_EQ(value(22), 223.19474835886214);

    set(kParLink, 1);
    for (int j = 0; j < 4; ++j) set(20 + j, 500);
    // With the heads linked, a double click on one head knob resets all four, each to its index
    // times the same unit.
    press(1820, 128, Button1, 3000);
    release(1820, 128, Button1, 3050);
    press(1820, 128, Button1, 3100);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(value(20 + j), (j + 1) * 74.39824945295405);
}

TEST_F(PointerTest, ClicksToggleHeadButtonsAndLevers) {
    const struct {
        double x, y;
        int param;
    } cases[] = {{1262, 172, 6}, {1502, 100, 13}, {2735, 128, 16}, {1995, 128, 24}};
    // Each case is a button or lever whose value flips between 0 and 1 on a left click; above 0.5
    // counts as on.
    for (const auto& c : cases) {
        const double before = value(c.param);
        EXPECT_TRUE(press(c.x, c.y));
        EXPECT_EQ(value(c.param), before > 0.5 ? 0 : 1) << "param " << c.param;
        EXPECT_TRUE(press(c.x, c.y));
        EXPECT_EQ(value(c.param), before) << "param " << c.param;
        EXPECT_FALSE(press(c.x, c.y, Button2)) << "middle button";
        EXPECT_FALSE(press(c.x, c.y, Button4)) << "wheel";
        EXPECT_EQ(value(c.param), before);
    }
}

TEST_F(PointerTest, PressesOutsideEveryAreaDoNothing) {
    drain();
    EXPECT_FALSE(press(1085, 100));  // between two mode buttons
    // The magic eye takes no clicks, and button 3 on a knob starts nothing.
    EXPECT_FALSE(press(330, 128));
    EXPECT_FALSE(press(470, 128, 3));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(g.dragKnob, -1);
}

// move returns true only when the hovered control changes.
TEST_F(PointerTest, HoverFollowsThePointerAndLeaveClearsIt) {
    EXPECT_TRUE(move(1422, 100));
    EXPECT_EQ(g.hover, 12);
    EXPECT_TRUE(g.engaged);
    EXPECT_FALSE(move(1423, 101)) << "same control: no redraw";
    EXPECT_TRUE(move(2490, 128));
    EXPECT_EQ(g.hover, 105);
    EXPECT_TRUE(move(10, 10));
    EXPECT_EQ(g.hover, -1);
    EXPECT_FALSE(g.engaged);
    EXPECT_FALSE(leave()) << "nothing hovered: no redraw";
    move(2735, 128);
    EXPECT_TRUE(leave());
    EXPECT_EQ(g.hover, -1);
    EXPECT_FALSE(g.engaged);
}

TEST_F(PointerTest, LeavingDuringADragKeepsTheDrag) {
    move(470, 128);
    press(470, 128);
    EXPECT_TRUE(leave());
    EXPECT_EQ(g.hover, -1);
    EXPECT_TRUE(g.engaged);
    EXPECT_EQ(g.dragKnob, 0);
    move(470, 3);  // outside the window above it
    // The pointer went 125 units up, half the travel: 2.5 + 5 = 7.5.
    EXPECT_DOUBLE_EQ(value(0), 7.5);
    EXPECT_EQ(g.hover, -1) << "hover is not updated during a drag";
    release(470, 3);
    EXPECT_EQ(kinds(drain()), "B0 V0 E0");
}

TEST_F(PointerTest, LinkedDragSendsTriplesForHeadsOneToThree) {
    set(kParLink, 1);
    press(1640, 128);
    // Heads 1 to 3 get closed gestures at press and a begin, value and end per move. Head 4's
    // gesture stays open through the drag and closes on release.
    EXPECT_EQ(kinds(drain()), "B20 E20 B21 E21 B22 E22 B23");
    move(1640, 100);
    EXPECT_EQ(kinds(drain()), "B20 V20 E20 B21 V21 E21 B22 V22 E22 V23");
    release(1640, 100);
    EXPECT_EQ(kinds(drain()), "E23");
    EXPECT_EQ(pl.gestureParam, -1);
}

TEST_F(PointerTest, WidthZeroIgnoresThePointer) {
    // With width 0 every pointer event is refused and nothing is sent.
    g.width = 0;
    EXPECT_FALSE(press(0, 0));
    EXPECT_FALSE(press(0, 0, Button4));
    EXPECT_FALSE(move(0, 0));
    EXPECT_TRUE(drain().empty());

    g.width = 2850;  // a drag running when the host sets the width to 0
    press(470, 128);
    g.width = 0;
    EXPECT_FALSE(move(470, 50));
    // The moves of the running drag are dropped, so no value turns infinite or NaN and the drag
    // closes with only its begin and end.
    for (int id = 0; id < 25; ++id) EXPECT_TRUE(std::isfinite(value(id))) << id;
    release(470, 50);
    EXPECT_EQ(kinds(drain()), "B0 E0");
}

TEST_F(PointerTest, EventsOfOtherWindowsAndAfterDestructionAreIgnored) {
    XEvent ev = button(ButtonPress, 470, 128, Button1, 1000);
    ev.xbutton.window = edtest::kFakeWindow + 1;
    EXPECT_FALSE(g.handleEvent(ev));
    EXPECT_EQ(g.dragKnob, -1);

    XEvent gone{};
    gone.xdestroywindow.type = DestroyNotify;
    gone.xdestroywindow.event = g.win;
    gone.xdestroywindow.window = g.win;
    // DestroyNotify for the editor's own window clears the window and its surface, and after it
    // even events for the fake window are refused.
    g.handleEvent(gone);
    EXPECT_EQ(g.win, 0u);
    EXPECT_EQ(g.surface, nullptr);
    ev.xbutton.window = edtest::kFakeWindow;
    EXPECT_FALSE(g.handleEvent(ev));
    EXPECT_TRUE(drain().empty());
}

TEST_F(PointerTest, ExposeForcesARedraw) {
    XEvent ev{};
    ev.xexpose.type = Expose;
    ev.xexpose.window = g.win;
    EXPECT_TRUE(g.handleEvent(ev));
}
