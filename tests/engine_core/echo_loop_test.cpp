// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The echo loop opened at the feedback voltage: what the record side receives there against what
// the playback side returns through the drum, one head and the feedback network. Below 88 kHz the
// loop also passes a rate doubler and a halver; with several heads fed back, whose delays are whole
// multiples of each other, whether the repeats die away depends on the loop's phase as well as its
// gain, so both must match the engine at 96 kHz.

#include "engine/core.h"
#include "tests/engine_core/stepped_tones.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const double kTones[] = {500, 1000, 2000, 4000, 6000, 8000};
constexpr int kToneCount = static_cast<int>(std::size(kTones));
constexpr double kAmplitude = 0.01; // volts at the mixer grid, a small signal

// Complex gain of the loop at each tone, with Repeat, head 1 playing and fed back, Length of
// swell 5, drum speed nominal; the phase is taken against the injected tone in seconds, so a
// latency shows as a phase that grows with frequency. Recording noise and eccentricity off.
std::vector<std::complex<double>> openLoop(double rate) {
    trevak::Setting s;
    s.mode = 1;
    s.swell = 0.5;
    for (int k = 0; k < 4; ++k) s.play[k] = s.feed[k] = k == 0;
    trevak::Core core;
    core.init(rate, s, 50, 0.2, 1.0);
    core.drum.noise = 0;
    core.drum.eccentricity = 0;
    const double delay = 0.034 / 0.457;
    const size_t total = static_cast<size_t>((delay + kToneCount * trevaktest::kToneStep) * rate);
    std::vector<double> y(total);
    for (size_t n = 0; n < total; ++n) {
        const int tone = trevaktest::toneIndex(n, rate);
        core.fb = tone < kToneCount
                      ? kAmplitude * std::sin(2 * M_PI * kTones[tone] * double(n) / rate)
                      : 0.0;
        core.step(0);
        y[n] = core.fb; // what the playback side returns for the record side's next sample
    }
    std::vector<std::complex<double>> gain;
    for (int t = 0; t < kToneCount; ++t) {
        // Against sin(w t), whose own phasor is -i; and the record side takes what the playback
        // side returns one base-rate step later, which closes the loop.
        const std::complex<double> step = std::polar(1.0, -2 * M_PI * kTones[t] / rate);
        gain.push_back(trevaktest::toneReading(y, rate, delay, t, kTones[t]) / kAmplitude /
                       std::complex<double>(0, -1) * step);
    }
    return gain;
}

} // namespace

// Up to 4 kHz the phase stays within 5 degrees of the engine at 96 kHz, above it within 25 (the
// half-band filters' delay grows towards their band edge: at 44.1 kHz the loop lags 19 degrees at
// 8 kHz); the extra latency of the rate conversions, 3.6 base-rate samples at 48 kHz, would turn
// it by 27 degrees per kilohertz. The gain never rises above the reference by more than 0.1 dB (at
// 8 kHz it falls 0.6 dB below it, as the playback side's response closes towards its Nyquist
// frequency).
TEST(EchoLoop, GainAndPhaseMatchTheEngineAt96kHz) {
    const std::vector<std::complex<double>> ref = openLoop(96000);
    for (double rate : {44100.0, 48000.0}) {
        const std::vector<std::complex<double>> got = openLoop(rate);
        double worstDb = 0, worstDeg = 0;
        for (int t = 0; t < kToneCount; ++t) {
            const double db = 20 * std::log10(std::abs(got[t] / ref[t]));
            const double deg = std::arg(got[t] / ref[t]) * 180 / M_PI;
            const std::string where =
                std::to_string(rate) + " Hz, tone " + std::to_string(kTones[t]);
            EXPECT_LT(db, 0.1) << where;
            EXPECT_GT(db, -1.0) << where;
            EXPECT_LT(std::fabs(deg), kTones[t] <= 4000 ? 5.0 : 25.0) << where;
            worstDb = std::fmax(worstDb, std::fabs(db));
            worstDeg = std::fmax(worstDeg, std::fabs(deg));
        }
        std::printf("[figures] echo loop at %.0f Hz vs 96 kHz, 0.5..8 kHz: gain within %.2f "
                    "dB, phase within %.1f degrees\n",
                    rate, worstDb, worstDeg);
    }
}
