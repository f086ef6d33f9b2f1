// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The 25 parameters: one static table whose row number is the parameter id, plus the helpers the
// shell and the editor share for clamping and for turning switch values into integers.

#include <array>
#include <cstdint>

constexpr int kParamCount = 25;
// One value per parameter, index = id.
using ParamValues = std::array<double, kParamCount>;

enum ParamId : int {
    kInput = 0,
    kSwell = 1,
    kVolume = 2,
    kBass = 3,
    kTreble = 4,
    kMode = 5,
    kPlay1 = 6,   // playback head buttons 6..9
    kFeed1 = 10,  // feedback head buttons 10..13
    kLevel = 14,
    kOutput = 15,
    kMains = 16,
    kDry = 17,
    kVarispeed = 18,
    kWobble = 19,
    kHead1 = 20,  // head positions 20..23, ms at 50 Hz
    kLink = 24,
};

struct ParamRow {
    const char* name;
    double min, max, def;
    const char* const* labels;  // value labels of a switch, or null
    int32_t labelCount;
};

extern const char* const N_MODE[3];
extern const char* const N_ONOFF[2];
extern const char* const N_MAINS[2];
extern const ParamRow PD[kParamCount];

// The unit by which head positions become delay ratios: one head spacing at nominal drum speed.
constexpr double kHeadUnitMs = 74.39824945295405;

// Upper bound first, then lower bound. A NaN comes out as the row's maximum: callers drop
// non-finite values before they get here.
inline double clampToRow(int id, double v) {
    const ParamRow& r = PD[id];
    v = v < r.max ? v : r.max;
    return v > r.min ? v : r.min;
}
