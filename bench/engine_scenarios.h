// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The signals and settings the engine's cost is measured with, shared by the benchmarks and the
// instruction-count driver: a -20 dBFS 440 Hz tone, a loud plucked string, the costliest settings
// (Input 10, Length of swell 10, Swell, four heads, Wobble 10) and a sweep of every continuous knob
// with one apply per control chunk, as the processing loop makes it.

#include "bench/signals.h"
#include "engine/core.h"
#include "engine/host_rate.h"

#include <algorithm>
#include <cmath>

namespace benchsc {

inline trevak::Setting worstSetting() {
    trevak::Setting s;
    s.input = 1.0;
    s.swell = 1.0;
    s.mode = 2;
    for (int k = 0; k < 4; ++k) s.play[k] = s.feed[k] = true;
    return s;
}

// Wobble 0..10 as the processing loop hands it to the drum.
inline void setWobble(trevak::Core& core, double knob) {
    core.drum.wowDepth = 0.01 * knob / 10;
    core.drum.wearDepth = 3e-5 * knob / 10;
}

// An initialised engine in the load's setting.
inline void prepare(trevak::Core& core, Load load, double rate) {
    core.init(rate, load == Load::worst ? worstSetting() : trevak::Setting(), 50, 0.2, 1.0);
    if (load == Load::worst) setWobble(core, 10);
}

// Moves one continuous knob after another from end to end, one slew step (0.01) per control chunk
// of 32 samples at 48 kHz, applying each step: 6 knobs x 2 directions x 100 steps.
class Sweep {
  public:
    explicit Sweep(double rate) : chunk_(std::max(32L, std::lround(rate * 32 / 48000))) {}
    // Call once per host sample before stepping.
    void tick(trevak::Core& core) {
        if (left_-- > 0) return;
        left_ = chunk_ - 1;
        trevak::Setting s = core.setting;
        double* field[] = {&s.input, &s.swell, &s.volume, &s.bass, &s.treble, &s.dry};
        const int knob = (pos_ / 200) % 6, k = pos_ % 200;
        *field[knob] = k < 100 ? k / 100.0 : (200 - k) / 100.0;
        ++pos_;
        core.apply(s);
    }

  private:
    long chunk_;
    long left_ = 0;
    long pos_ = 0;
};

} // namespace benchsc
