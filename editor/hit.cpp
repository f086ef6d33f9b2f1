// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Which control lies under a panel point. The areas are a little larger than the drawn controls
// (knobs by 1.3 times their radius) so that a slightly missed knob still takes the drag.

#include <cmath>

#include "editor/layout.h"

namespace trevakgui {

namespace {

double dist2(double x, double y, Point c) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y); }

int hitKnob(double x, double y) {
    for (int k = 0; k < kKnobCount; ++k) {
        const KnobSpot& s = WSKNOB[k];
        // 39^2 for the 30-unit knobs, 32.5^2 for the 25-unit head knobs.
        const double limit = k < 10 ? 1521.0 : 1056.25;
        if (dist2(x, y, {s.x, s.y}) <= limit) return kHoverKnob0 + k;
    }
    return kHoverNone;
}

int hitButtons(double x, double y) {
    if (std::fabs(x - WSMODE[0].x) <= 40) {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(y - WSMODE[i].y) <= 20) return kHoverMode0 + i;
        return kHoverNone;
    }
    for (int j = 0; j < 4; ++j) {
        if (std::fabs(x - WSHEADX[j]) > 31) continue;
        if (std::fabs(y - kFeedbackRowY) <= 18) return kHoverFeedback0 + j;
        if (std::fabs(y - kPlaybackRowY) <= 18) return kHoverPlayback0 + j;
        return kHoverNone;
    }
    return kHoverNone;
}

// The status strip is drawn at its own scale: strip units are panel units times 1200 / 2850.
int hitStrip(double x, double y) {
    const double u = kStripW / kPanelW;
    const double sx = x * u, sy = (y - kPanelH) * u;
    if (kPresetPrevBox.holds(sx, sy)) return kHoverPresetPrev;
    if (kPresetNextBox.holds(sx, sy)) return kHoverPresetNext;
    if (kPresetNameBox.holds(sx, sy)) return kHoverPresetName;
    return kHoverNone;
}

} // namespace

int hitTest(double x, double y) {
    if (y > kPanelH) return hitStrip(x, y);
    int id = hitKnob(x, y);
    if (id == kHoverNone) id = hitButtons(x, y);
    if (id != kHoverNone) return id;
    // The lever areas are open at 40 units.
    if (dist2(x, y, kMainsPivot) < 1600) return kHoverMains;
    if (dist2(x, y, kLinkPivot) < 1600) return kHoverLink;
    return kHoverNone;
}

} // namespace trevakgui
