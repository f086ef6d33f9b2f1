// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A gain that moves to a new target in a straight line over a fixed number of samples and then
// sits exactly on it. Used for the controls that scale the signal directly (Output, Level), so
// that an automated jump is heard as a short fade rather than a click.
//
// Why straight: it arrives in a known time and then holds the target bit for bit, so the steady
// state is exactly what it was without ramping. A one-pole glide of the same smoothness has one
// corner instead of two but needs several time constants to settle and never lands on the target
// without a snap; for the same suppression of the step's high frequencies a 10 ms line is done
// long before a 5-20 ms one-pole has settled. Audio thread; no allocation.

#include <cstdint>

struct Ramp {
    double value = 1.0;   // the value at the current sample
    double target = 1.0;  // where the ramp ends
    double inc = 0;       // change per sample while moving
    int64_t left = 0;     // samples until value reaches target

    // Sets value and target at once, without a ramp (nothing has been heard yet).
    void jump(double v) {
        value = target = v;
        inc = 0;
        left = 0;
    }

    // Heads for `t` over `samples` samples from wherever the value is now. A target already being
    // headed for keeps its ramp.
    void aim(double t, int64_t samples) {
        if (t == target) return;
        if (samples <= 0) return jump(t);
        target = t;
        inc = (t - value) / static_cast<double>(samples);
        left = samples;
    }

    bool moving() const { return left > 0; }

    // Advances one sample and returns the value for it; the last step lands exactly on target.
    double next() {
        if (left > 0) value = --left == 0 ? target : value + inc;
        return value;
    }
};
