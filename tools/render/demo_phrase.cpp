// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/demo_phrase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tr {

namespace {

// xorshift32: a fixed, portable noise source, so the demo is the same on every machine.
struct Noise {
    uint32_t s;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f; // [-1, 1)
    }
};

void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += gain * src[i];
}

} // namespace

std::vector<float> pluck(double rate, double hz, double decaySeconds, size_t frames,
                         uint32_t seed) {
    // Loop delay = integer line + 0.5 sample of the average + all-pass delay d. d is kept in
    // [0.1, 1.1) where the first-order all-pass' delay at low frequencies is close to d.
    const double period = rate / hz;
    const size_t n = static_cast<size_t>(std::max(2.0, std::floor(period - 0.5 - 0.1)));
    const double d = period - 0.5 - static_cast<double>(n);
    const double apc = (1 - d) / (1 + d);
    // Per-period gain that brings the loop down by 60 dB in decaySeconds.
    const double loss = std::pow(10.0, -3.0 / (decaySeconds * hz));

    std::vector<double> line(n);
    Noise noise{seed | 1u};
    double smooth = 0;
    for (double& v : line) { // a lightly low-passed burst: a finger, not a pick
        smooth = 0.5 * smooth + 0.5 * noise.next();
        v = smooth;
    }
    std::vector<float> out(frames);
    double prev = 0, apIn = 0, apOut = 0;
    size_t pos = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = line[pos];
        const double avg = 0.5 * (x + prev);
        prev = x;
        const double ap = apc * avg + apIn - apc * apOut; // H(z) = (c + z^-1) / (1 + c z^-1)
        apIn = avg;
        apOut = ap;
        line[pos] = loss * ap;
        pos = pos + 1 == n ? 0 : pos + 1;
        out[i] = static_cast<float>(x);
    }
    return out;
}

std::vector<float> drumHit(double rate, double startHz, double endHz, size_t frames,
                           uint32_t seed) {
    std::vector<float> out(frames);
    Noise noise{seed | 1u};
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.04); // pitch glide
        phase += 2 * std::numbers::pi * hz / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.18);
        const double stick = 0.5 * noise.next() * std::exp(-t / 0.008);
        out[i] = static_cast<float>(body + stick);
    }
    return out;
}

Audio demoPhrase(double rate) {
    struct Note {
        double at, hz, decay;
    };
    // A minor arpeggio, a drum hit on the fourth beat, then a low closing note.
    const Note notes[] = {{0.00, 220.00, 1.2}, {0.30, 261.63, 1.2}, {0.60, 329.63, 1.2},
                          {0.90, 440.00, 1.0}, {1.20, 392.00, 1.0}, {2.40, 110.00, 2.0}};
    Audio a = silence(rate, 1, static_cast<size_t>(std::lround(kDemoSeconds * rate)));
    std::vector<float>& mix = a.channels[0];
    auto at = [rate](double seconds) { return static_cast<size_t>(std::lround(seconds * rate)); };

    uint32_t seed = 0x2545F491u;
    for (const Note& n : notes)
        mixInto(mix, pluck(rate, n.hz, n.decay, at(n.decay), seed++), at(n.at), 1.0f);
    mixInto(mix, drumHit(rate, 180.0, 55.0, at(0.6), seed++), at(1.8), 1.2f);

    // Peak at -6 dBFS: loud enough to drive the effect, with room for its gain.
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : mix) v *= 0.5f / peak;
    return a;
}

} // namespace tr
