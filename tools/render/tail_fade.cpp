// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/tail_fade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tr {

CutEnd fadeIfSounding(Audio& audio, double fadeSeconds, double thresholdDb) {
    const size_t frames = audio.frames();
    // At 48 kHz, 0.05 s gives 2400 frames. A shorter render is measured and faded whole.
    const auto wanted = static_cast<size_t>(std::lround(fadeSeconds * audio.rate));
    const size_t n = std::min(frames, wanted);
    const size_t start = frames - n;
    float peak = 0;
    for (const auto& c : audio.channels)
        for (size_t i = start; i < frames; ++i) peak = std::max(peak, std::fabs(c[i]));
    CutEnd end;
    // Complete silence keeps the default of -999 dB, so it never counts as sounding.
    if (peak > 0) end.peakDb = 20 * std::log10(peak);
    // An empty render (n = 0) never counts as sounding.
    end.sounding = n > 0 && end.peakDb > thresholdDb;
    if (!end.sounding) return end;
    for (size_t j = 0; j < n; ++j) {
        // Using j + 1 makes the last frame's gain cos(pi), which is 0, and the first just under 1.
        // With n = 2, the gains are 0.5 and then 0.
        const double phase = std::numbers::pi * static_cast<double>(j + 1) / static_cast<double>(n);
        const auto gain = static_cast<float>(0.5 * (1 + std::cos(phase)));
        for (auto& c : audio.channels) c[start + j] *= gain;
    }
    return end;
}

} // namespace tr
