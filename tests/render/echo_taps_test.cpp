// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The echo-tap finder on impulse responses built in closed form: a click, decaying 2 kHz bursts
// at known times, noise and small bumps. The largest sample of a burst sin(2 pi f t) exp(-t / tau)
// lies at t = atan(2 pi f tau) / (2 pi f) after its onset, 0.122 ms for f = 2 kHz, tau = 2 ms.

#include "tools/render/echo_taps.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kRate = 48000;
constexpr double kBurstHz = 2000, kBurstTau = 0.002;
const double kPeakDelayMs = 1000 * std::atan(2 * std::numbers::pi * kBurstHz * kBurstTau) /
                            (2 * std::numbers::pi * kBurstHz);

struct Response {
    tr::Audio a;
    explicit Response(double seconds, size_t channels = 1)
        : a(tr::silence(kRate, channels, static_cast<size_t>(seconds * kRate))) {}

    Response& click(double level, size_t ch = 0) {
        a.channels[ch][0] += static_cast<float>(level);
        return *this;
    }
    Response& burst(double ms, double level, size_t ch = 0) {
        const auto start = static_cast<size_t>(std::lround(ms / 1000 * kRate));
        for (size_t i = start; i < a.frames(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            a.channels[ch][i] += static_cast<float>(
                level * std::sin(2 * std::numbers::pi * kBurstHz * t) * std::exp(-t / kBurstTau));
        }
        return *this;
    }
    // Uniform noise in [-level, level] on every channel, from a fixed xorshift seed.
    Response& noise(double level) {
        uint32_t s = 12345;
        for (auto& ch : a.channels)
            for (float& v : ch) {
                s ^= s << 13, s ^= s >> 17, s ^= s << 5;
                v += static_cast<float>(level * (s / 2147483648.0 - 1.0));
            }
        return *this;
    }
};

struct Expected {
    double ms, level;
};

struct TapCase {
    const char* what;
    tr::Audio response;
    std::vector<Expected> taps;
    size_t maxTaps = 12;
    double slack = 0; // what the fixture adds to a tap's peak: noise or an overlapping burst
};

std::vector<TapCase> cases() {
    std::vector<TapCase> c;
    // Levels of bursts: the peak sample, level * sin(...) * exp(...) at kPeakDelayMs.
    const double burstPeak = std::sin(2 * std::numbers::pi * kBurstHz * kPeakDelayMs / 1000) *
                             std::exp(-kPeakDelayMs / 1000 / kBurstTau);
    c.push_back({"click and two echoes",
                 Response(0.5).click(1).burst(148.8, 0.3).burst(297.6, 0.1).a,
                 {{0, 1},
                  {148.8 + kPeakDelayMs, 0.3 * burstPeak},
                  {297.6 + kPeakDelayMs, 0.1 * burstPeak}}});
    c.push_back({"echoes over a noise floor 30 dB down",
                 Response(0.5).click(1).burst(148.8, 0.3).noise(0.0316).a,
                 {{0, 1}, {148.8 + kPeakDelayMs, 0.3 * burstPeak}},
                 12,
                 0.0316});
    c.push_back({"an echo 45 dB down lies outside the 40 dB range",
                 Response(0.5).click(1).burst(200, 0.3).burst(400, 0.0056).a,
                 {{0, 1}, {200 + kPeakDelayMs, 0.3 * burstPeak}}});
    c.push_back({"two peaks 3 ms apart count once, at the higher",
                 Response(0.5).click(1).burst(100, 0.2).burst(103, 0.4).a,
                 {{0, 1}, {103 + kPeakDelayMs, 0.4 * burstPeak}},
                 12,
                 0.2 * std::exp(-3e-3 / kBurstTau)});
    c.push_back({"the loudest channel of a stereo response counts",
                 Response(0.5, 2).click(1, 0).burst(250, 0.5, 1).a,
                 {{0, 1}, {250 + kPeakDelayMs, 0.5 * burstPeak}}});
    c.push_back({"only the highest taps are kept, in time order",
                 Response(0.5).click(0.2).burst(100, 0.9).burst(200, 0.5).burst(300, 0.7).a,
                 {{100 + kPeakDelayMs, 0.9 * burstPeak}, {300 + kPeakDelayMs, 0.7 * burstPeak}},
                 2});
    c.push_back({"silence has no taps", Response(0.2).a, {}});
    c.push_back({"an empty response has no taps", Response(0).a, {}});
    return c;
}

} // namespace

TEST(EchoTaps, FindsTheTapsOfKnownResponses) {
    for (const TapCase& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::vector<tr::Tap> taps = tr::findTaps(c.response, 8, 6, 40, c.maxTaps);
        ASSERT_EQ(taps.size(), c.taps.size());
        for (size_t k = 0; k < taps.size(); ++k) {
            EXPECT_NEAR(taps[k].ms, c.taps[k].ms, 1000 / kRate) << "tap " << k; // one sample
            EXPECT_NEAR(taps[k].level, c.taps[k].level, 0.01 * c.taps[k].level + c.slack)
                << "tap " << k;
        }
    }
}

// Bins are 1 ms of samples (at least one), each holding the largest magnitude in it.
TEST(EchoTaps, EnvelopeBinsHoldTheirPeak) {
    Response r(0.0105);
    r.a.channels[0][100] = -0.75f; // bin 2 at 48 samples per bin
    const tr::Envelope e = tr::envelopeOf(r.a);
    ASSERT_EQ(e.peak.size(), 11u); // 504 samples = 10.5 bins, the last one partial
    EXPECT_DOUBLE_EQ(e.binSeconds, 0.001);
    EXPECT_EQ(e.peak[2], 0.75f);
    EXPECT_EQ(e.peak[1], 0.0f);

    tr::Audio slow = tr::silence(500, 1, 10); // below 1 kHz a bin is one sample
    EXPECT_EQ(tr::envelopeOf(slow).peak.size(), 10u);
    EXPECT_DOUBLE_EQ(tr::envelopeOf(slow).binSeconds, 1.0 / 500);
}
