// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The demo's plucked strings are in tune: a Karplus-Strong loop whose period is rate / f, split
// into a delay line, the average's half sample and an all-pass for the fraction. The pitch is
// measured independently as the peak of the output's spectrum.

#include "tools/render/demo_phrase.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// Magnitude of the DTFT of the windowed samples w at `hz`.
double magnitudeAt(const std::vector<double>& w, double rate, double hz) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    std::complex<double> sum = 0, turn = 1;
    for (double v : w) {
        sum += v * turn;
        turn *= step;
    }
    return std::abs(sum);
}

// The fundamental: the spectral peak within 3 % of the expected frequency, by a scan in steps of
// 1e-3 of it and a finer one in steps of 1e-5 around the best. A decaying partial still peaks at
// its own frequency; a Hann window keeps the other partials' leakage away.
double measuredFundamental(const std::vector<float>& x, double rate, double expected) {
    const size_t from = x.size() / 10, length = x.size() * 8 / 10;
    std::vector<double> w(length);
    for (size_t i = 0; i < length; ++i)
        w[i] =
            (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(length))) * x[from + i];
    struct Scan {
        double step;
        int reach; // steps on either side of the centre
    };
    double best = expected;
    for (const Scan scan : {Scan{1e-3, 30}, Scan{1e-5, 100}}) {
        const double centre = best, step = scan.step * expected;
        double bestMag = -1;
        for (int k = -scan.reach; k <= scan.reach; ++k) {
            const double m = magnitudeAt(w, rate, centre + k * step);
            if (m > bestMag) bestMag = m, best = centre + k * step;
        }
    }
    return best;
}

} // namespace

TEST(DemoPhrase, PlucksAreInTune) {
    struct Case {
        double rate, hz;
    };
    // High notes at low rates have the shortest periods, where a missing half sample or all-pass
    // would put the note off by up to 3 %.
    const Case cases[] = {{48000, 110}, {48000, 440}, {22050, 329.63}, {8000, 440}, {8000, 261.63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz at " + std::to_string(c.rate) + " Hz");
        const auto frames = static_cast<size_t>(0.3 * c.rate);
        const std::vector<float> x = tr::pluck(c.rate, c.hz, 1.0, frames, 7);
        // The all-pass delays the fundamental by its nominal fraction within 0.005 sample (its
        // phase delay at 440 Hz and 8 kHz), 0.03 % of the period; the scan resolves 0.001 %.
        const double f = measuredFundamental(x, c.rate, c.hz);
        EXPECT_NEAR(f, c.hz, 0.001 * c.hz);
    }
}

// The pluck dies away by 60 dB over its decay time: the loop gain per period is set for that.
TEST(DemoPhrase, PluckDecaysBy60DbOverItsDecayTime) {
    const double rate = 48000, hz = 220, decay = 0.5;
    const std::vector<float> x = tr::pluck(rate, hz, decay, static_cast<size_t>(0.7 * rate), 3);
    auto rms = [&x, rate](double at) {
        const auto i0 = static_cast<size_t>(at * rate), n = static_cast<size_t>(0.02 * rate);
        double s = 0;
        for (size_t i = i0; i < i0 + n; ++i) s += double(x[i]) * x[i];
        return std::sqrt(s / static_cast<double>(n));
    };
    // Between 0.1 s and 0.1 s + decay the fundamental falls by 60 dB; the average's extra loss
    // on the upper partials makes the whole signal fall a little faster.
    const double drop = 20 * std::log10(rms(0.1 + decay) / rms(0.1));
    EXPECT_LT(drop, -60.0);
    EXPECT_GT(drop, -75.0);
}

TEST(DemoPhrase, IsMonoOfTheStatedLengthWithPeakAtMinus6Dbfs) {
    for (double rate : {8000.0, 44100.0, 48000.0}) {
        const tr::Audio a = tr::demoPhrase(rate);
        ASSERT_EQ(a.channelCount(), 1u);
        EXPECT_EQ(a.frames(), static_cast<size_t>(std::lround(tr::kDemoSeconds * rate)));
        float peak = 0;
        for (float v : a.channels[0]) peak = std::max(peak, std::fabs(v));
        EXPECT_FLOAT_EQ(peak, 0.5f);
    }
}
