// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The resistors of a circuit whose values follow the Setting: the halves of the pots the user turns
// and the switch contacts. The builder records them as it adds them, so that a new Setting can be
// applied on the audio thread by rewriting resistor values in place, without building the netlist
// again (which allocates).

#include "engine/setting.h"

#include <algorithm>
#include <span>
#include <vector>

namespace trevak {

enum class Taper { linear, log };

// Fraction of the track between wiper and bottom for a pot position: a non-finite position counts
// as 0.5, positions are limited to 0..1.
double taperFraction(double position, Taper kind);

// The two halves of a pot of `ohms` at fraction t: top-wiper, then wiper-bottom, neither below
// 1 ohm.
inline double potTop(double ohms, double t) {
    return std::max(1.0, ohms * (1.0 - t));
}
inline double potBottom(double ohms, double t) {
    return std::max(1.0, ohms * t);
}

struct SettingResistors {
    using Field = double Setting::*;
    using Closed = bool (*)(const Setting&, int arg);

    struct Pot { // resistors top (top-wiper) and top + 1 (wiper-bottom)
        int top;
        double ohms;
        Field position;
        Taper taper;
    };
    struct Switch { // resistor index: `closed` ohms while isClosed(setting, arg), else `open`
        int index;
        double closed, open;
        Closed isClosed;
        int arg;
    };

    std::vector<Pot> pots;
    std::vector<Switch> switches;

    // Writes the values the builder gives these resistors under s into ohms (indexed by resistor
    // number); other entries stay. Allocates nothing.
    void write(const Setting& s, std::span<double> ohms) const;
};

} // namespace trevak
