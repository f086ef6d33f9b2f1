// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// From a knob position to parameter values, with the head link that moves all four heads by one
// factor.

#include <algorithm>
#include <cmath>

#include "editor/gui.h"
#include "editor/layout.h"

namespace trevakgui {

namespace {

double clamp01(double pos) { return std::min(1.0, std::max(0.0, pos)); }

// Value of a non-head knob at position pos (0..1), on each parameter's own grid.
double knobValue(int p, double pos) {
    switch (p) {
    case kParOutput: return std::round((48 * pos - 24) * 2) / 2;          // 0.5 dB
    case kParVarispeed: return std::round(25 * std::pow(8.0, pos)) / 100; // 0.01
    case kParLevel: return std::round(20 * std::pow(100.0, pos));         // 1 mV
    default: return std::round(100 * pos) / 10;                          // 0.1 of 10
    }
}

// Head position in ms at a knob position: 0.5 ms steps over 20..770.
double headValue(double pos) { return std::round((750 * pos + 20) * 2) / 2; }

} // namespace

void Gui::setKnob(int k, double pos) {
    if (k < 0 || k >= kKnobCount) return;
    const int p = KPARAM[k];
    if (!isHeadParam(p)) {
        setValue(p, knobValue(p, clamp01(pos)));
    } else if (getValue(kParLink) <= 0.5) {
        setValue(p, headValue(clamp01(pos)));
    } else {
        setLinkedHeads(k, pos);
    }
}

// Scales all four heads by the factor that takes the turned head to its target, limited so that
// every head stays within 20..770 ms, and lands exactly on the evenly spaced default pattern when
// all four come within 0.3 ms of it (otherwise rounding of the drag would never quite reach it).
void Gui::setLinkedHeads(int k, double pos) {
    const int turned = KPARAM[k] - kParHead1;
    double base[4];
    for (int j = 0; j < 4; ++j) base[j] = dragKnob == k ? dragHeads[j] : getValue(kParHead1 + j);
    const double target = pos <= 0 ? 20 : headValue(std::min(pos, 1.0));
    double hi = 1e9, lo = 0;
    for (double b : base) {
        hi = std::min(hi, 770 / b);
        lo = std::max(lo, 20 / b);
    }
    const double r = std::max(std::min(target / base[turned], hi), lo);
    double next[4];
    bool nearDefaults = true;
    for (int j = 0; j < 4; ++j) {
        next[j] = base[j] * r;
        nearDefaults = nearDefaults && std::fabs(next[j] - (j + 1) * kHeadUnitMs) <= 0.3;
    }
    for (int j = 0; j < 4; ++j)
        setValue(kParHead1 + j, nearDefaults ? (j + 1) * kHeadUnitMs : next[j]);
}

void Gui::gestureHeads(int k, bool begin) {
    if (!gesture || k < 0 || k >= kKnobCount) return;
    const int p = KPARAM[k];
    // The release ends what the press began, whatever LINK says by then.
    const bool linked = begin ? isHeadParam(p) && getValue(kParLink) > 0.5 : dragLinked;
    if (begin) dragLinked = linked;
    if (linked) {
        for (int q = kParHead1; q < kParHead1 + 4; ++q) gesture(q, begin);
    } else {
        gesture(p, begin);
    }
}

// Double click: back to the default; a head knob with LINK on restores all four heads.
void Gui::resetKnob(int k) {
    const int p = KPARAM[k];
    if (!isHeadParam(p)) {
        setValue(p, kKnobDefaults[p]);
    } else if (getValue(kParLink) > 0.5) {
        for (int j = 0; j < 4; ++j) setValue(kParHead1 + j, (j + 1) * kHeadUnitMs);
    } else {
        setValue(p, (p - kParHead1 + 1) * kHeadUnitMs);
    }
}

} // namespace trevakgui
