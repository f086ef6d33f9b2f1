// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/targets.h"

#include <cmath>

#include "plugin/plugin.h"

// Maps the parameter values to what the engine is asked for: the switch value to a mode, a head
// position in ms to a delay ratio, and each atomic parameter into a Setting, with continuous
// controls scaled by a tenth.
unsigned modeOf(double value) {
    if (!std::isfinite(value)) return 0;
    const double m = std::round(value);  // halves away from zero
    return m == 1 ? 1 : m >= 2 ? 2 : 0;
}

double headRatio(double ms) {
    if (!std::isfinite(ms)) return 1.0;
    if (ms <= 20) return 0.2688235294117647;
    if (ms >= 770) return 10.349705882352941;
    const double r = ms / kHeadUnitMs;
    const double nearest = std::round(r);
    // A ratio within 1e-9 of a whole number returns that whole number exactly.
    return std::fabs(r - nearest) <= 1e-9 ? nearest : r;
}

trevak::Setting targetSetting(const Plugin& pl) {
    auto param = [&pl](int id) { return pl.params[id].load(); };
    trevak::Setting s;
    s.input = param(kInput) / 10;
    s.swell = param(kSwell) / 10;
    s.volume = param(kVolume) / 10;
    s.bass = param(kBass) / 10;
    s.treble = param(kTreble) / 10;
    s.dry = param(kDry) / 10;
    s.mode = modeOf(param(kMode));
    for (int k = 0; k < 4; ++k) {
        // Each toggle counts as on only above 0.5, so 0.5 itself is off.
        s.play[k] = param(kPlay1 + k) > 0.5;
        s.feed[k] = param(kFeed1 + k) > 0.5;
    }
    return s;
}
