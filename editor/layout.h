// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Where the controls sit on the panel and how a parameter value turns into a knob position.
// Everything is in panel units: the panel picture is 2850 x 240, origin top left, y down. The panel
// generator draws the static artwork from these same tables, so picture and code cannot drift.

#include <cmath>

namespace trevakgui {

inline constexpr double kPanelW = 2850, kPanelH = 240;  // panel units
inline constexpr double kStripW = 1200, kStripH = 92;   // status strip units
// Window height per width: the panel plus the strip exactly (240/2850 + 92/1200 = 458.5/2850).
inline constexpr double kHeightPerWidth = 458.5 / 2850;

// Window widths in pixels: the range a host may resize within, and the width a new editor has.
inline constexpr int kMinWidth = 700, kMaxWidth = 2600, kDefaultWidth = 1640;

// The width an editor opens at when the host has not chosen one, on a screen `screenWidth`
// pixels wide: the default, or on a narrower screen the largest width that fits 90 % of it (the
// height follows at the fixed aspect), but never below the smallest width. An unknown screen
// width (0 or less) gives the default.
inline int openingWidth(int screenWidth) {
    if (screenWidth <= 0) return kDefaultWidth;
    const auto fit = static_cast<int>(static_cast<long long>(screenWidth) * 9 / 10); // exact floor
    return fit < kMinWidth ? kMinWidth : fit > kDefaultWidth ? kDefaultWidth : fit;
}

struct KnobSpot {
    double x, y, r;
};

inline constexpr int kKnobCount = 14;
inline constexpr KnobSpot WSKNOB[kKnobCount] = {
    {470, 128, 30},  {590, 128, 30},  {710, 128, 30},  {830, 128, 30},  {950, 128, 30},
    {2490, 128, 30}, {2610, 128, 30}, {2130, 128, 30}, {2250, 128, 30}, {2370, 128, 30},
    {1640, 128, 25}, {1730, 128, 25}, {1820, 128, 25}, {1910, 128, 25},
};
// Parameter shown by each knob.
inline constexpr int KPARAM[kKnobCount] = {0, 1, 2, 3, 4, 14, 15, 17, 18, 19, 20, 21, 22, 23};

struct Point {
    double x, y;
};
inline constexpr Point WSMODE[3] = {{1085, 76}, {1085, 128}, {1085, 180}};
inline constexpr const char* MODEN[3] = {"ECHO", "REPEAT", "SWELL"};

// Head columns 1..4: feedback button above (y 100), playback button below (y 172).
inline constexpr double WSHEADX[4] = {1262, 1342, 1422, 1502};
inline constexpr double kFeedbackRowY = 100, kPlaybackRowY = 172;

inline constexpr Point kMainsPivot = {2735, 128};
inline constexpr Point kLinkPivot = {1995, 128};

// Parameter ids the editor reads or edits.
enum : int {
    kParMode = 5,
    kParPlay1 = 6,
    kParFeed1 = 10,
    kParLevel = 14,
    kParOutput = 15,
    kParMains = 16,
    kParVarispeed = 18,
    kParWobble = 19,
    kParHead1 = 20,
    kParLink = 24,
    kParCount = 25,
};

// One head spacing at nominal drum speed, ms; the head defaults are 1..4 times this.
inline constexpr double kHeadUnitMs = 74.39824945295405;

// Parameter defaults 0..19 that a double click restores (the heads follow kHeadUnitMs).
inline constexpr double kKnobDefaults[20] = {2.5, 5, 10, 5, 5, 1, 0, 1, 0, 0,
                                             0,   1, 0,  0, 200, 0, 0, 6.7, 1, 0};

// Hover ids: which control is under the pointer.
enum : int {
    kHoverNone = -1,
    kHoverMode0 = 0,      // 0..2 mode buttons
    kHoverFeedback0 = 10, // 10..13 feedback buttons of heads 1..4
    kHoverPlayback0 = 20, // 20..23 playback buttons of heads 1..4
    kHoverMains = 30,
    kHoverLink = 31,
    kHoverPresetPrev = 40, // the preset field in the status strip: its two arrows and its name
    kHoverPresetNext = 41,
    kHoverPresetName = 42,
    kHoverKnob0 = 100,    // 100..113 knobs
};

// The preset field, in status strip units (1200 x 92 under the panel): an arrow either side of
// the name, on the right of the strip's second line.
struct StripBox {
    double x0, y0, x1, y1;
    bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
inline constexpr StripBox kPresetPrevBox = {900, 28, 936, 62};
inline constexpr StripBox kPresetNameBox = {936, 28, 1148, 62};
inline constexpr StripBox kPresetNextBox = {1148, 28, 1184, 62};

inline bool isHeadParam(int p) { return p >= kParHead1 && p < kParHead1 + 4; }

// Knob position of a parameter value, 0..1 over the knob's travel (not clamped): logarithmic for
// Level (20 mV..2 V) and Varispeed (0.25..2), linear elsewhere.
inline double knob01(int id, double v) {
    switch (id) {
    case kParLevel: return v > 20 ? std::log(v / 20) / std::log(100.0) : 0;
    case kParOutput: return (v + 24) / 48;
    case kParVarispeed: return v > 0.25 ? std::log(4 * v) / std::log(8.0) : 0;
    default: return isHeadParam(id) ? (v - 20) / 750 : v / 10;
    }
}

// Angle of a knob pointer in degrees, clockwise from straight up: the 300 degree travel runs from
// about seven o'clock (position 0) to five o'clock (position 1).
inline double knobAngleDeg(double pos) { return pos * 300 - 150; }

// Hit test in panel units: the hover id of the control at (x, y), or kHoverNone. Points below the
// panel (y > kPanelH) fall into the status strip.
int hitTest(double x, double y);

} // namespace trevakgui
