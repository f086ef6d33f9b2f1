// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The preset field in the status strip, with the shell's callbacks bound: what it names, where
// its arrows and name take the pointer, and what stepping sends to the host. At width 2850 a
// window pixel is a panel unit, and a strip unit is 2850 / 1200 of them, under the panel's 240.

#include "plugin/presets.h"
#include "tests/editor/editor_fixture.h"

using edtest::EditorTest;

namespace {

constexpr double kStripScale = 2850.0 / 1200;

double stripX(double u) {
    return u * kStripScale;
}
double stripY(double u) {
    return 240 + u * kStripScale;
}

// The B/V/E events that move the values from one preset to another, in id order.
std::string stepKinds(int from, int to) {
    const ParamValues a = presetValues(from), b = presetValues(to);
    std::string s;
    for (int id = 0; id < kParamCount; ++id)
        if (a[id] != b[id]) {
            const std::string n = std::to_string(id);
            if (!s.empty()) s += ' ';
            s += "B" + n;
            s += " V" + n;
            s += " E" + n;
        }
    return s;
}

} // namespace

TEST_F(EditorTest, PresetFieldStepsThroughThePresetsAndShowsCustom) {
    EXPECT_EQ(g.presetName(), presetAt(0).name); // the defaults are the first preset
    const double nextX = stripX(1166), prevX = stripX(918), nameX = stripX(1040), y = stripY(45);

    EXPECT_TRUE(press(nextX, y));
    EXPECT_EQ(g.presetName(), presetAt(1).name);
    EXPECT_EQ(edtest::kinds(drain()), stepKinds(0, 1));
    for (int id = 0; id < kParamCount; ++id) EXPECT_EQ(value(id), presetValues(1)[id]) << id;

    // A knob edit makes the values custom; the next step goes on from the preset chosen last.
    EXPECT_TRUE(press(470, 128, Button4));
    EXPECT_EQ(g.presetName(), "custom");
    drain();
    EXPECT_TRUE(press(nextX, y));
    EXPECT_EQ(g.presetName(), presetAt(2).name);

    // The wheel over the name: up is the previous preset; the list wraps around at its start.
    EXPECT_TRUE(press(nameX, y, Button4));
    EXPECT_TRUE(press(nameX, y, Button4));
    EXPECT_EQ(g.presetName(), presetAt(0).name);
    EXPECT_TRUE(press(prevX, y));
    EXPECT_EQ(g.presetName(), presetAt(presetCount() - 1).name);

    // A plain click on the name and a middle click on an arrow do nothing.
    drain();
    EXPECT_FALSE(press(nameX, y));
    EXPECT_FALSE(press(nextX, y, Button2));
    EXPECT_TRUE(drain().empty());
}

TEST_F(EditorTest, PresetFieldHitAreas) {
    const double y = stripY(45);
    EXPECT_EQ(trevakgui::hitTest(stripX(918), y), trevakgui::kHoverPresetPrev);
    EXPECT_EQ(trevakgui::hitTest(stripX(1040), y), trevakgui::kHoverPresetName);
    EXPECT_EQ(trevakgui::hitTest(stripX(1166), y), trevakgui::kHoverPresetNext);
    EXPECT_EQ(trevakgui::hitTest(stripX(1166), stripY(75)), trevakgui::kHoverNone); // line 3
    EXPECT_EQ(trevakgui::hitTest(stripX(880), y), trevakgui::kHoverNone);           // the label
    EXPECT_EQ(trevakgui::hitTest(stripX(1190), y), trevakgui::kHoverNone);
    // The panel's own areas are unchanged: nothing above the strip is a preset area.
    EXPECT_EQ(trevakgui::hitTest(2735, 128), trevakgui::kHoverMains);
    EXPECT_EQ(trevakgui::hitTest(stripX(1166), 239), trevakgui::kHoverNone);
}
