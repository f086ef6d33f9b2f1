// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Planar audio held in memory by the render tool: one float vector per channel, all of one length.

#include <cstddef>
#include <vector>

namespace tr {

struct Audio {
    double rate = 48000;                      // samples per second
    std::vector<std::vector<float>> channels; // planar, channels[c][frame], full scale = 1.0

    size_t channelCount() const { return channels.size(); }
    size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

// Silent audio of the given shape.
inline Audio silence(double rate, size_t channelCount, size_t frames) {
    Audio a;
    a.rate = rate;
    a.channels.assign(channelCount, std::vector<float>(frames, 0.0f));
    return a;
}

} // namespace tr
