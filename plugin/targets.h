// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What the parameters ask of the engine: the Setting, the mode rule and the head ratio rule.
// Used by activation and by the processing loop.

#include "engine/setting.h"

struct Plugin;

// Mode switch value to the engine's mode: the nearest integer (halves away from zero) m gives
// 1 for m = 1, 2 for m >= 2 and 0 otherwise.
unsigned modeOf(double value);

// A head position in ms at 50 Hz as a delay ratio relative to one head spacing
// (74.39824945295405 ms), limited to the 20..770 ms range; within 1e-9 of an integer it snaps.
double headRatio(double ms);

// The Setting the current parameter values ask for (continuous values not slewed).
trevak::Setting targetSetting(const Plugin& pl);
