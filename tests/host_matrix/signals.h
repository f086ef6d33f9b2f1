// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Host-side material for the render tests: input signals and sequences of block sizes.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "tests/host_matrix/buffers.h"

namespace hm {

inline size_t framesOf(double rate, double seconds) {
    return static_cast<size_t>(std::ceil(rate * seconds));
}

// Programme material: 80 ms tone bursts at 0.3 every 200 ms over noise at 1e-3, a different tone
// on each channel. The tone stays below a fifth of the rate, so every rate carries it.
inline Signal programme(double rate, size_t frames, uint32_t channels = 2, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1e-3f, 1e-3f);
    Signal s(channels, Channel(frames));
    for (uint32_t c = 0; c < channels; ++c) {
        const double f = std::fmin(440.0 * (1 + 0.25 * c), rate / 5);
        for (size_t i = 0; i < frames; ++i) {
            const double t = i / rate;
            const bool on = std::fmod(t, 0.2) < 0.08;
            s[c][i] = static_cast<float>((on ? 0.3 * std::sin(2 * std::numbers::pi * f * t) : 0.0) +
                                         noise(rng));
        }
    }
    return s;
}

// `total` frames in blocks of `size` (the last one shorter).
inline std::vector<uint32_t> fixedBlocks(size_t total, uint32_t size) {
    std::vector<uint32_t> blocks;
    for (size_t done = 0; done < total; done += size)
        blocks.push_back(static_cast<uint32_t>(std::min<size_t>(size, total - done)));
    return blocks;
}

// `total` frames in blocks of random length between lo and hi (the last one may be shorter).
inline std::vector<uint32_t> randomBlocks(size_t total, uint32_t lo, uint32_t hi, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<uint32_t> len(lo, hi);
    std::vector<uint32_t> blocks;
    for (size_t done = 0; done < total;) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(len(rng), total - done));
        blocks.push_back(n);
        done += n;
    }
    return blocks;
}

// Frames [from, to) of every channel.
inline Signal slice(const Signal& s, size_t from, size_t to) {
    Signal out;
    for (const Channel& c : s) out.emplace_back(c.begin() + from, c.begin() + to);
    return out;
}

// A single sample of `amplitude` at `at`, silence elsewhere, on every channel.
inline Signal click(size_t frames, size_t at, float amplitude, uint32_t channels = 2) {
    Signal s(channels, Channel(frames, 0.0f));
    for (Channel& c : s) c[at] = amplitude;
    return s;
}

} // namespace hm
