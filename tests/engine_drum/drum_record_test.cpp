// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// What write stores: the erase residue series, saturation, record loss and recording noise.

#include "engine/drum.h"
#include "tests/engine_drum/signal_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// Writes n samples of a constant current and returns the magnetisation each write stored.
std::vector<double> writeConstant(trevak::Drum& d, double current, int n) {
    std::vector<double> stored(n);
    for (int i = 0; i < n; ++i) {
        const int at = d.pos;
        d.write(current);
        stored[i] = d.mag[at];
    }
    return stored;
}

} // namespace

// Each pass under the record head adds c to what the erase magnet left of the previous pass
// (the fraction r = 0.0032): after pass p the magnetisation is c (1 - r^(p+1)) / (1 - r), a
// geometric series that tends to c / (1 - r).
TEST(DrumRecord, EraseResidueSeries) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    const double c = 1e-5; // tanh(c / iSat) differs from c by 3e-11 relative
    const int revolution = int(std::lround(d.tRev * d.fs));
    const int passes = 6;
    const std::vector<double> m = writeConstant(d, c, passes * revolution + 50);
    const double r = 0.0032;
    for (int p = 0; p < passes; ++p) {
        const double want = c * (1.0 - std::pow(r, p + 1)) / (1.0 - r);
        EXPECT_NEAR(m[p * revolution + 20], want, 2e-7 * want) << "pass " << p; // same spot
    }
    EXPECT_NEAR(m[passes * revolution + 20], c / (1.0 - r), 1e-6 * c);
}

// The erase residue lines up with the wire: a burst recorded once comes back one revolution
// (0.375 m / 0.457 m/s at 8 kHz, to the nearest sample) later as 0.0032 of itself, sample for
// sample, and 0.0032^2 of itself after the second revolution.
TEST(DrumRecord, EraseResidueLinesUpWithRevolution) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    const int revolution = int(std::lround(0.375 / 0.457 * 8000));
    std::vector<double> stored;
    uint32_t seed = 3;
    for (int n = 0; n < 2 * revolution + 200; ++n) {
        double current = 0.0;
        if (n >= 100 && n < 140) {
            seed = seed * 1103515245u + 12345u;
            current = ((seed >> 8) * 0x1p-24 - 0.5) * 1e-3;
        }
        const int at = d.pos;
        d.write(current);
        stored.push_back(d.mag[at]);
    }
    for (int n = 90; n < 150; ++n) {
        EXPECT_NEAR(stored[n + revolution], 0.0032 * stored[n], 1e-9 * 1e-3) << n;
        EXPECT_NEAR(stored[n + 2 * revolution], 0.0032 * 0.0032 * stored[n], 1e-11 * 1e-3) << n;
    }
}

// tanh saturation: linear for small currents, limited to iSat for large ones, odd.
TEST(DrumRecord, SaturatesAtSaturationCurrent) {
    for (double iSat : {1.0, 2e-4}) {
        double prev = 0.0;
        for (double c : {1e-6, 1e-3, 0.1, 0.5, 1.0, 2.0, 5.0, 100.0}) {
            for (double sign : {1.0, -1.0}) {
                trevak::Drum d;
                d.setup(8000, 50, 1);
                d.iSat = iSat;
                const double m = writeConstant(d, sign * c * iSat, 100).back();
                EXPECT_LE(std::fabs(m), iSat * (1 + 1e-7));
                EXPECT_EQ(std::signbit(m), sign < 0);
                if (c <= 1e-3) {
                    EXPECT_NEAR(m / (sign * c * iSat), 1.0, 1e-6);
                }
                if (c >= 5) {
                    EXPECT_NEAR(std::fabs(m), iSat, 1e-4 * iSat);
                }
                if (sign > 0) {
                    EXPECT_GT(m, prev);
                    prev = m;
                }
            }
        }
    }
}

// The record loss is a first-order low-pass with its corner at 12 kHz times the relative speed:
// at 96 kHz it matches the analog response 1 / |1 + i f / fc| within 0.2 % up to 3 kHz.
TEST(DrumRecord, RecordLossFollowsSpeed) {
    for (double vari : {1.0, 0.5}) {
        for (double f : {1000.0, 3000.0}) {
            trevak::Drum d;
            d.setup(96000, 50, vari);
            std::vector<double> m;
            for (int n = 0; n < 4000; ++n) {
                const int at = d.pos;
                d.write(1e-4 * std::cos(drumtest::kTwoPi * f / 96000 * n));
                if (n >= 1000) m.push_back(d.mag[at]);
            }
            const double gain = drumtest::fitTone(m, f / 96000).amp / 1e-4;
            const double fc = 12000 * vari;
            EXPECT_NEAR(gain, 1.0 / std::hypot(1.0, f / fc), 2e-3) << vari << " " << f;
        }
    }
}

// Noise: uniform in [-noise / 2, noise / 2), zero mean, variance noise^2 / 12; none when 0.
TEST(DrumRecord, NoiseIsUniformAndOptional) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    for (double m : writeConstant(d, 0.0, 100)) EXPECT_EQ(m, 0.0);
    EXPECT_EQ(d.rng, 22222u);

    const double amp = 1e-3;
    d.noise = amp;
    d.eraseResidue = 0.0; // only this pass's noise
    const int n = 20000;
    double sum = 0.0, sq = 0.0, lo = 1.0, hi = -1.0;
    for (double m : writeConstant(d, 0.0, n)) {
        sum += m;
        sq += m * m;
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    const double mean = sum / n, var = sq / n - mean * mean;
    const double sigma = amp / std::sqrt(12.0);
    EXPECT_GE(lo, -0.5 * amp);
    EXPECT_LT(hi, 0.5 * amp);
    EXPECT_GT(hi - lo, 0.99 * amp);
    EXPECT_LT(std::fabs(mean), 5 * sigma / std::sqrt(n));
    EXPECT_NEAR(var / (sigma * sigma), 1.0, 0.05);
    EXPECT_NE(d.rng, 22222u);
}

// The noise generator is the quick linear congruential generator of Numerical Recipes in C
// (2nd ed., 7.1); from state 0 the book lists its first outputs as 3C6EF35F, 47502932, D1CCF6E9,
// AAF95334, 6252E503. Each gives a noise value from its top 24 bits.
TEST(DrumRecord, NoiseGeneratorIsPublishedSequence) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    d.noise = 1.0;
    d.rng = 0;
    for (uint32_t want : {0x3C6EF35Fu, 0x47502932u, 0xD1CCF6E9u, 0xAAF95334u, 0x6252E503u}) {
        const int at = d.pos;
        d.write(0.0);
        EXPECT_EQ(d.rng, want);
        EXPECT_EQ(d.mag[at], float(double(want >> 8) / (1 << 24) - 0.5));
    }
}
