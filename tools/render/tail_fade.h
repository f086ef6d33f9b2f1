// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The end of a render that the tail limit cut while it was still sounding: rather than stop on a
// click, its last moments fade out.

#include "tools/render/audio.h"

namespace tr {

constexpr double kFadeSeconds = 0.05;
// Below this peak the end counts as silent: a cut there is far below anything audible.
constexpr double kSoundingDb = -70;

struct CutEnd {
    bool sounding = false; // the last fadeSeconds peaked above the threshold
    double peakDb = -999;  // their peak over all channels, dBFS
};

// Measures the last fadeSeconds (all of a shorter render) and, if they sound, multiplies them by
// a half cosine that runs from just under 1 to 0 at the last frame, the same on every channel.
CutEnd fadeIfSounding(Audio& audio, double fadeSeconds = kFadeSeconds,
                      double thresholdDb = kSoundingDb);

} // namespace tr
