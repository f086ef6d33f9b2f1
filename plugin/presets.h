// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The factory presets: one table that every face reads (the CLAP preset discovery and preset
// load, the editor's preset field, the LV2 bundle's presets, the render tool). A preset is a name,
// a one-line description and a full set of 25 parameter values; it is not a state format of its
// own, so a project saved after loading one holds the 25 values as always.

#include "plugin/params.h"

#include <array>
#include <string>
#include <string_view>

struct PresetChange {
    int id;
    double value;
};

struct Preset {
    const char* name;        // plain words, shown to the musician
    const char* description; // one line: what it is for
    // The echo sustains and builds up by itself: for sound design, with its output lowered.
    bool selfOscillating;
    // The values that differ from the parameter defaults; every other parameter is at its default.
    const PresetChange* changes;
    int changeCount;
};

int presetCount();
// Preset i (0 .. presetCount() - 1).
const Preset& presetAt(int i);
// The full 25 values of preset i: the defaults with its changes applied.
ParamValues presetValues(int i);
// The key hosts store to load preset i again: its name in lower case with hyphens for blanks
// ("Dark Cellar" -> "dark-cellar"), stable as long as the name is.
std::string presetKey(int i);
// The preset with this key, or -1.
int presetByKey(std::string_view key);
// The preset with this name, letter case ignored, or -1.
int presetByName(std::string_view name);

// Whether the values are those of preset i. Values count as equal within 1e-6 of their size, so
// that a preset still reads as itself after its values went through a host's single-precision
// control ports.
bool valuesMatchPreset(const ParamValues& values, int i);
