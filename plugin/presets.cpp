// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The factory presets. Each row lists only the values that differ from the parameter defaults;
// every parameter a row does not name stays at its default (Input 2.5, Length of swell 5, Volume
// 10, Bass 5, Treble 5, Mode Repeat, playback and feedback head 2 on and the others off, Level
// 200 mV, Output 0 dB, Mains 50 Hz, Dry 6.7, Varispeed 1.00x, Wobble 0, heads at 1, 2, 3 and 4
// times 74.4 ms, Head link off). Each one was rendered and measured before it went in.

#include "plugin/presets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// These are plain values for the head buttons and the Mode switch, written into rows as-is.
// presetValues does not clamp them.
constexpr double kOn = 1, kOff = 0;
constexpr double kModeEcho = 0, kModeSwell = 2;

// presetValues applies the changes in order, so if two entries named the same id, the later one
// would win. Here head 1 replaces the default head 2, and head 2's feedback is switched off.
const PresetChange SLAPBACK[] = {
    {kMode, kModeEcho}, {kPlay1, kOn}, {kPlay1 + 1, kOff}, {kFeed1 + 1, kOff},
    {kHead1, 90},       {kInput, 3},   {kDry, 7.5},
};
const PresetChange GALLOP[] = {
    {kPlay1, kOn},      {kPlay1 + 1, kOff}, {kPlay1 + 2, kOn}, {kPlay1 + 3, kOn},
    {kFeed1 + 1, kOff}, {kFeed1 + 3, kOn},  {kSwell, 4},
};
const PresetChange FOUR_STEPS[] = {
    {kPlay1, kOn}, {kPlay1 + 2, kOn}, {kPlay1 + 3, kOn}, {kSwell, 3.5}, {kVolume, 8},
};
const PresetChange LONG_WASH[] = {
    {kPlay1 + 2, kOn}, {kPlay1 + 3, kOn}, {kSwell, 8.7}, {kTreble, 4}, {kDry, 5},
};
const PresetChange RUNAWAY[] = {
    {kMode, kModeSwell}, {kSwell, 10}, {kPlay1 + 2, kOn}, {kFeed1 + 2, kOn}, {kOutput, -12},
};
const PresetChange DARK_CELLAR[] = {
    {kTreble, 1.5},     {kBass, 8.5},      {kSwell, 7},        {kHead1 + 2, 350},
    {kPlay1 + 1, kOff}, {kPlay1 + 2, kOn}, {kFeed1 + 1, kOff}, {kFeed1 + 2, kOn},
};
const PresetChange WARM_DRIVE[] = {
    {kMode, kModeEcho}, {kPlay1 + 1, kOff}, {kFeed1 + 1, kOff}, {kInput, 8},
    {kLevel, 120},      {kDry, 10},         {kOutput, -4},
};
const PresetChange WORN_DRUM[] = {
    {kWobble, 7},
    {kSwell, 6.5},
    {kPlay1 + 2, kOn},
};
const PresetChange SIXTY_CYCLE[] = {
    {kMains, 1},
    {kPlay1, kOn},
    {kSwell, 4.5},
};
const PresetChange SLOW_MOTOR[] = {
    {kVarispeed, 0.55},
    {kSwell, 6},
    {kTreble, 4},
};
const PresetChange FAST_MOTOR[] = {
    {kVarispeed, 1.8},  {kSwell, 2},   {kPlay1, kOn},
    {kPlay1 + 1, kOff}, {kFeed1, kOn}, {kFeed1 + 1, kOff},
};
const PresetChange WIDE_HEADS[] = {
    {kHead1, 110},     {kHead1 + 1, 260}, {kHead1 + 2, 430},  {kHead1 + 3, 640}, {kPlay1, kOn},
    {kPlay1 + 2, kOn}, {kPlay1 + 3, kOn}, {kFeed1 + 1, kOff}, {kFeed1 + 3, kOn}, {kSwell, 3},
};
const PresetChange BRIGHT_PING[] = {
    {kTreble, 8.5},    {kBass, 2.5},       {kMode, kModeEcho}, {kPlay1 + 1, kOff},
    {kPlay1 + 2, kOn}, {kFeed1 + 1, kOff}, {kDry, 8},
};

// N is taken from the array itself, so the change count cannot drift from the row's length.
// selfOscillating is false unless a row passes true.
template <size_t N>
constexpr Preset row(const char* name, const char* description, const PresetChange (&c)[N],
                     bool selfOscillating = false) {
    return {name, description, selfOscillating, c, static_cast<int>(N)};
}
// A preset with no changes: a null list and a count of 0, so presetValues returns exactly the
// parameter defaults.
constexpr Preset row(const char* name, const char* description) {
    return {name, description, false, nullptr, 0};
}

// The row order sets each preset's index, which presetChosen and presetValues use. Keys come from
// the names, so reordering rows changes the indices but leaves stored keys valid.
const Preset PRESETS[] = {
    row("Plain Repeat", "The unit as it leaves the bench: head 2 repeating a few times"),
    row("Slapback", "One short echo from head 1 at 90 ms, no repeats, for voice and guitar",
        SLAPBACK),
    row("Gallop", "Heads 1, 3 and 4 together with head 4 fed back: a galloping rhythm", GALLOP),
    row("Four Steps", "All four heads at even spacing, fading quickly: a stepped trail",
        FOUR_STEPS),
    row("Long Wash", "Three heads over a loop held just below the point where it sustains",
        LONG_WASH),
    row("Runaway", "Swell at full length: the loop sustains and builds by itself (output lowered)",
        RUNAWAY, true),
    row("Dark Cellar", "Treble down and bass up on a long head 3 repeat: a dub echo", DARK_CELLAR),
    row("Warm Drive", "No echo at all: the input driven hard through the tube stages", WARM_DRIVE),
    row("Worn Drum", "A drum that has seen years of service: the repeats wander in pitch",
        WORN_DRUM),
    row("Sixty Cycle", "The motor on 60 Hz mains: every echo a sixth sooner", SIXTY_CYCLE),
    row("Slow Motor", "Varispeed at 0.55x: long, dark, grainy repeats", SLOW_MOTOR),
    row("Fast Motor", "Varispeed at 1.8x: a tight flutter of short repeats", FAST_MOTOR),
    row("Wide Heads", "Heads moved apart to 110, 260, 430 and 640 ms: an uneven cascade",
        WIDE_HEADS),
    row("Bright Ping", "Head 3 alone with treble up and bass down: one clear answer", BRIGHT_PING),
};

constexpr int kPresetCount = static_cast<int>(sizeof PRESETS / sizeof PRESETS[0]);

// Lengths are compared first, then one byte at a time. The unsigned char cast keeps bytes above
// 127 out of tolower's undefined negative range.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

int presetCount() {
    return kPresetCount;
}

// There is no range check: i must lie in 0 .. presetCount() - 1, the same as for presetValues and
// presetKey.
const Preset& presetAt(int i) {
    return PRESETS[i];
}

// Starts from every PD default and overlays the row's changes. Example: Slapback gives the
// defaults with Mode 0, head 1 playback on, head 2 playback and feedback off, Head 1 at 90 ms,
// Input 3 and Dry 7.5.
ParamValues presetValues(int i) {
    ParamValues v;
    for (int id = 0; id < kParamCount; ++id) v[id] = PD[id].def;
    const Preset& p = PRESETS[i];
    for (int k = 0; k < p.changeCount; ++k) v[p.changes[k].id] = p.changes[k].value;
    return v;
}

// Only spaces become hyphens; every other character is lower-cased and otherwise kept, so "Sixty
// Cycle" becomes "sixty-cycle".
std::string presetKey(int i) {
    std::string key;
    for (const char* c = PRESETS[i].name; *c; ++c)
        key += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return key;
}

// Each key is rebuilt per call and compared exactly, with case and hyphens significant. The first
// match wins, and an unknown key gives -1.
int presetByKey(std::string_view key) {
    for (int i = 0; i < kPresetCount; ++i)
        if (presetKey(i) == key) return i;
    return -1;
}

// Case is ignored, but spaces must match, so a key such as "dark-cellar" does not find "Dark
// Cellar" here.
int presetByName(std::string_view name) {
    for (int i = 0; i < kPresetCount; ++i)
        if (sameIgnoringCase(PRESETS[i].name, name)) return i;
    return -1;
}

// The tolerance is absolute (1e-6) for targets up to 1 in size and relative above that. Level 200
// therefore allows 2e-4, while Mode 0 allows only 1e-6.
bool valuesMatchPreset(const ParamValues& values, int i) {
    const ParamValues want = presetValues(i);
    for (int id = 0; id < kParamCount; ++id)
        if (std::fabs(values[id] - want[id]) > 1e-6 * std::max(1.0, std::fabs(want[id])))
            return false;
    return true;
}
