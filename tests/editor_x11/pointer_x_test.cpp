// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Real pointer events (XTEST) on an embedded editor, and what the host receives.

#include <cmath>

#include "tests/editor_x11/x_fixture.h"

using xtest::Editor;
using xtest::XTest;

namespace {

// Window pixel of a panel point at the default width 1640 (s = 1640/2850).
int px(double panelUnits) { return static_cast<int>(std::lround(panelUnits * 1640 / 2850)); }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(XTest, DragSendsBeginValuesEndInOrder) {
    auto ed = openEditor();
    const int x = px(470), y = px(128);  // the Input knob (2.5, a quarter of its travel)
    pointAt(*ed, x, y);
    button(1, true);
    pointAt(*ed, x, y - 50);
    pointAt(*ed, x, y - 100);
    button(1, false);
    ASSERT_TRUE(tickUntil(*ed, [&] { return endsWith(ed->kinds(), "E0"); })) << ed->kinds();
    // 50 window pixels are 50/(250 s) = 0.3476 of the travel: 0.25 + 0.3476 -> 6.0, then 9.5.
    EXPECT_EQ(ed->kinds(), "B0 V0 V0 E0");
    EXPECT_EQ(ed->values(0), (std::vector<double>{6.0, 9.5}));
    EXPECT_EQ(ed->param(0), 9.5);
}

TEST_F(XTest, WheelNotchesStepByTwoPercent) {
    auto ed = openEditor();
    pointAt(*ed, px(2610), px(128));  // Output at 0 dB
    click(4);
    ASSERT_TRUE(tickUntil(*ed, [&] { return endsWith(ed->kinds(), "E15"); }));
    EXPECT_EQ(ed->kinds(), "B15 V15 E15");
    EXPECT_EQ(ed->param(15), 1.0);
    click(5);
    click(5);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->param(15) == -1.0; })) << ed->param(15);
}

TEST_F(XTest, DoubleClickResetsAKnob) {
    auto ed = openEditor();
    ed->setParam(15, 6);
    pointAt(*ed, px(2610), px(128));
    click(1);
    click(1);  // a few milliseconds apart in server time
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->param(15) == 0; })) << ed->kinds();
    settle({ed.get()});
    EXPECT_EQ(ed->kinds(), "B15 E15 B15 V15 E15");
}

TEST_F(XTest, ClickTogglesAHeadButton) {
    auto ed = openEditor();
    ASSERT_EQ(ed->param(6), 0);
    pointAt(*ed, px(1262), px(172));  // playback button of head 1
    click(1);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->param(6) == 1; }));
    click(2);  // the middle button does nothing
    click(1);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->param(6) == 0; }));
    EXPECT_EQ(ed->kinds(), "B6 V6 E6 B6 V6 E6");
}
