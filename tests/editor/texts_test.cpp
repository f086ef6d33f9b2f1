// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The status strip's texts and the change key, built from parameter values.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/gui.h"
#include "editor/layout.h"
#include "editor/texts.h"

using namespace trevakgui;

namespace {

// The parameter defaults (REPEAT, head 2 playing and fed back, 50 Hz, varispeed 1).
struct Params {
    std::array<double, kParCount> v{};
    Params() {
        for (int id = 0; id < 20; ++id) v[id] = kKnobDefaults[id];
        // The four head delays are 1 to 4 times kHeadUnitMs, which the change key shows as 74.4,
        // 148.8, 223.2 and 297.6.
        for (int j = 0; j < 4; ++j) v[kParHead1 + j] = (j + 1) * kHeadUnitMs;
        v[kParLink] = 0;
    }
    ValueFn fn() const {
        // The reader captures this, so edits to v after the call still show, and the Params must
        // outlive it.
        return [this](int id) { return v[id]; };
    }
};

std::string summary(const Params& p) {
    char buf[300];
    modeSummary(buf, p.fn());
    return buf;
}

std::string record(const Params& p, double level) {
    char buf[260];
    recordLine(buf, p.fn(), level);
    return buf;
}

// This is U+00B7, the middle dot between the record line's two halves.
const std::string kDot = "\u00b7";

} // namespace

TEST(ModeSummary, DefaultsReadRepeatWithHeadTwo) {
    Params p;
    // Head 2's 148.8 ms reads as 149.
    EXPECT_EQ(summary(p), "REPEAT  playback 149 ms, feedback 2");
}

TEST(ModeSummary, ListsAndEmptyListsPerMode) {
    struct Case {
        double mode;
        std::array<int, 4> play, feed;
        std::string text;
    };
    // The mode value is rounded and clamped: 1.6 reads as SWELL and -1 as ECHO. ECHO says feedback
    // off whatever the feedback buttons hold, and SWELL lists all four heads whatever the playback
    // buttons hold.
    const Case cases[] = {
        {1, {1, 1, 0, 0}, {1, 1, 0, 0}, "REPEAT  playback 74 + 149 ms, feedback 1+2"},
        {1, {0, 0, 0, 1}, {0, 0, 0, 0}, "REPEAT  playback 298 ms, feedback none (single echoes)"},
        {0,
         {0, 0, 0, 0},
         {1, 0, 0, 0},
         "ECHO  playback none (no echo), feedback off (single echoes)"},
        {-1, {0, 0, 1, 0}, {0, 0, 0, 0}, "ECHO  playback 223 ms, feedback off (single echoes)"},
        {2,
         {0, 0, 0, 0},
         {0, 1, 0, 1},
         "SWELL  all four heads to the output (74 + 149 + 223 + 298 ms), feedback heads 2+4"},
        {1.6,
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "SWELL  all four heads to the output (74 + 149 + 223 + 298 ms), feedback heads none (no "
         "repeats)"},
    };
    for (const Case& c : cases) {
        Params p;
        p.v[kParMode] = c.mode;
        for (int j = 0; j < 4; ++j) {
            p.v[kParPlay1 + j] = c.play[j];
            p.v[kParFeed1 + j] = c.feed[j];
        }
        EXPECT_EQ(summary(p), c.text) << "mode " << c.mode;
    }
}

TEST(DelayLabel, FollowsMainsAndVarispeed) {
    Params p;
    char buf[16];
    delayLabel(buf, headDelay(p.fn(), 1));
    EXPECT_STREQ(buf, "149 ms");
    p.v[kParMains] = 1;  // 60 Hz: the drum turns 1.2 times faster
    // 148.8 / 1.2 = 124 ms.
    delayLabel(buf, headDelay(p.fn(), 1));
    EXPECT_STREQ(buf, "124 ms");
    p.v[kParMains] = 0;
    p.v[kParVarispeed] = 0.1;  // below the range counts as 0.25
    // Head 1's 74.4 ms at a quarter speed is 297.6, shown as 298.
    delayLabel(buf, headDelay(p.fn(), 0));
    EXPECT_STREQ(buf, "298 ms");
}

TEST(RecordLine, LevelDrumSpeedAndWobble) {
    const std::string tail50 = "   " + kDot + "   drum 71 rpm at 50 Hz, 457 mm/s";
    Params p;
    // The level is a linear amplitude: 0.5 is 20 log10 0.5 = -6 dB, 1.2e-5 is -98.4 shown as -98,
    // and 1.1e-5 is -99.2, under the floor. The floor text uses the minus sign U+2212, the numbers
    // a plain hyphen.
    EXPECT_EQ(record(p, 0),
              "RECORD LEVEL below \u221299 dB re wire saturation (magic eye)" + tail50);
    EXPECT_EQ(record(p, 1), "RECORD LEVEL 0 dB re wire saturation (magic eye)" + tail50);
    EXPECT_EQ(record(p, 0.5), "RECORD LEVEL -6 dB re wire saturation (magic eye)" + tail50);
    EXPECT_EQ(record(p, 1.2e-5), "RECORD LEVEL -98 dB re wire saturation (magic eye)" + tail50);
    EXPECT_EQ(record(p, 1.1e-5),
              "RECORD LEVEL below \u221299 dB re wire saturation (magic eye)" + tail50);

    // Mains and varispeed scale the drum: 71 rpm and 457 mm/s become 85 and 548 at 60 Hz, times
    // 1.2, and 18 and 114 at varispeed 0.25.
    p.v[kParMains] = 1;
    EXPECT_EQ(record(p, 1), "RECORD LEVEL 0 dB re wire saturation (magic eye)   " + kDot +
                                "   drum 85 rpm at 60 Hz, 548 mm/s");
    p.v[kParMains] = 0;
    p.v[kParVarispeed] = 0.25;
    EXPECT_EQ(record(p, 1), "RECORD LEVEL 0 dB re wire saturation (magic eye)   " + kDot +
                                "   drum 18 rpm at 50 Hz with varispeed, 114 mm/s");
    p.v[kParVarispeed] = 1;
    p.v[kParWobble] = 10;
    EXPECT_EQ(record(p, 1), "RECORD LEVEL 0 dB re wire saturation (magic eye)" + tail50 +
                                ", wobble +30 um, +/-1.00 % speed");
}

TEST(ChangeKey, PrintsValuesStateAndStatus) {
    Params p;
    Gui g;
    g.getValue = p.fn();
    g.width = 1640;
    g.statusText = [] { return std::string("CPU 1.0"); };
    // Twenty-five values are joined by |, then come three more fields, the width, the level to
    // three decimals, and the status text with no separator before it.
    EXPECT_EQ(g.changeKey(),
              "2.5|5|10|5|5|1|0|1|0|0|0|1|0|0|200|0|0|6.7|1|0|74.4|148.8|223.2|297.6|0|"
              "-1|-1|0|1640|0.000CPU 1.0");
}

TEST(ChangeKey, ChangesOnlyWithWhatAFrameShows) {
    Params p;
    Gui g;
    g.getValue = p.fn();
    g.width = 1640;
    const std::string base = g.changeKey();
    p.v[0] = 2.50001;  // below four significant digits
    g.level = 0.0004;  // below three decimals
    // Values go in with four significant digits and the level with three decimals, so changes a
    // frame would not show leave the key as it was.
    EXPECT_EQ(g.changeKey(), base);
    p.v[0] = 2.501;
    EXPECT_NE(g.changeKey(), base);
    p.v[0] = 2.5;
    g.level = 0.001;
    EXPECT_NE(g.changeKey(), base);
    g.level = 0;
    g.hover = 12;
    EXPECT_NE(g.changeKey(), base);
}

TEST(ChangeKey, LengthIsCappedBeforeTheStatus) {
    Gui g;
    g.getValue = [](int) { return -1.234e-300; };  // 12 characters per entry, 300 in all
    g.width = 1640;
    g.level = 1e308;  // "%.3f" of it is 313 characters
    g.statusText = [] { return std::string("|S"); };
    const std::string key = g.changeKey();
    // Twenty-five 12-character entries fill 300 characters and the next four fields 13 more. The
    // level would add 313, but the key is cut at 399 before the status is appended, so the status
    // stays whole.
    ASSERT_EQ(key.size(), 399u + 2u);
    EXPECT_EQ(key.substr(0, 12), "-1.234e-300|");
    EXPECT_EQ(key.substr(300, 13), "-1|-1|0|1640|");
    EXPECT_EQ(key.substr(399), "|S");
}
