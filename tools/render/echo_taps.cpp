// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/echo_taps.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {

float magnitudeAt(const Audio& a, size_t frame) {
    float m = 0;
    for (const auto& c : a.channels) m = std::max(m, std::fabs(c[frame]));
    return m;
}

// The lowest envelope value between bin k and the nearest higher bin on one side (step -1 or +1).
// Past the response's ends there is silence, so a side without a higher bin gives 0.
float valleyToHigher(const std::vector<float>& env, size_t k, int step) {
    float low = env[k];
    for (long i = static_cast<long>(k) + step; i >= 0 && i < static_cast<long>(env.size());
         i += step) {
        const float v = env[static_cast<size_t>(i)];
        if (v > env[k]) return low;
        low = std::min(low, v);
    }
    return 0.0f;
}

bool highestAround(const std::vector<float>& env, size_t k, size_t gap) {
    const size_t lo = k > gap ? k - gap : 0;
    const size_t hi = std::min(env.size() - 1, k + gap);
    for (size_t i = lo; i <= hi; ++i) {
        if (env[i] > env[k]) return false;
        if (env[i] == env[k] && i < k) return false; // a plateau counts once, at its start
    }
    return true;
}

} // namespace

Envelope envelopeOf(const Audio& response, double binSeconds) {
    Envelope e;
    const size_t bin =
        std::max<size_t>(1, static_cast<size_t>(std::lround(binSeconds * response.rate)));
    e.binSeconds = static_cast<double>(bin) / response.rate;
    const size_t frames = response.frames();
    e.peak.assign((frames + bin - 1) / bin, 0.0f);
    for (size_t i = 0; i < frames; ++i)
        e.peak[i / bin] = std::max(e.peak[i / bin], magnitudeAt(response, i));
    return e;
}

std::vector<Tap> findTaps(const Audio& response, double minGapMs, double prominenceDb,
                          double rangeDb, size_t maxTaps) {
    const Envelope env = envelopeOf(response);
    const std::vector<float>& e = env.peak;
    if (e.empty()) return {};
    const float top = *std::max_element(e.begin(), e.end());
    if (!(top > 0)) return {};
    const float floor = top * static_cast<float>(std::pow(10.0, -rangeDb / 20));
    const float rise = static_cast<float>(std::pow(10.0, prominenceDb / 20));
    const size_t gap = static_cast<size_t>(std::lround(minGapMs / 1000 / env.binSeconds));

    std::vector<size_t> peaks;
    for (size_t k = 0; k < e.size(); ++k) {
        if (e[k] < floor || !highestAround(e, k, gap)) continue;
        const float valley = std::max(valleyToHigher(e, k, -1), valleyToHigher(e, k, +1));
        if (e[k] >= rise * valley) peaks.push_back(k);
    }
    std::stable_sort(peaks.begin(), peaks.end(), [&e](size_t a, size_t b) { return e[a] > e[b]; });
    if (peaks.size() > maxTaps) peaks.resize(maxTaps);
    std::sort(peaks.begin(), peaks.end());

    // Within its bin, the tap's time is that of its largest sample.
    const size_t bin = static_cast<size_t>(std::lround(env.binSeconds * response.rate));
    std::vector<Tap> taps;
    for (size_t k : peaks) {
        size_t best = k * bin;
        for (size_t i = k * bin; i < std::min(response.frames(), (k + 1) * bin); ++i)
            if (magnitudeAt(response, i) > magnitudeAt(response, best)) best = i;
        taps.push_back({1000.0 * static_cast<double>(best) / response.rate, e[k]});
    }
    return taps;
}

} // namespace tr
