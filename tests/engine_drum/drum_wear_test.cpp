// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The worn-drum blur: when it starts and stops, and what it computes (a Lorentzian spread whose
// width is the recorded extra spacing).

#include "engine/drum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// Deterministic white current in [-1e-3, 1e-3).
struct Noise {
    uint32_t s = 7;
    double next() {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) * 0x1p-24 - 0.5) * 2e-3;
    }
};

int wrap(int i, int size) {
    return ((i % size) + size) % size;
}

// The Lorentz distribution of half-width D (samples) binned on integers: tap l is the probability
// of [l - 1/2, l + 1/2]; taps run to +-(L - 1) with L = min(lag, ceil(20 D)) + 1.
double lorentzSpread(const std::vector<float>& ring, int j, double D, int lag) {
    const int L = std::min(lag, int(std::ceil(20 * D))) + 1;
    double s = 0.0;
    for (int l = -(L - 1); l <= L - 1; ++l) {
        const double p = (std::atan((l + 0.5) / D) - std::atan((l - 0.5) / D)) / std::numbers::pi;
        s += p * ring[wrap(j + l, int(ring.size()))];
    }
    return s;
}

} // namespace

TEST(DrumWear, NoWobbleNoBlur) {
    trevak::Drum d;
    d.setup(48000, 50, 1);
    Noise noise;
    double heads[4];
    for (int n = 0; n < 3000; ++n) {
        d.read(heads);
        d.write(noise.next());
    }
    EXPECT_EQ(d.blurCount, 0);
    for (int i = 0; i < d.size; ++i) {
        ASSERT_EQ(d.wear[i], 0.0f) << i;
        ASSERT_EQ(d.play[i], d.playRaw[i]) << i;
    }
}

// The blur of a sample waits blurLag writes for the samples after it, so it begins blurLag writes
// after the wear starts and goes on for blurLag writes after it stops; exactly the samples
// recorded while worn end up blurred.
TEST(DrumWear, BlurStartsAndStopsWithLag) {
    trevak::Drum d;
    d.setup(48000, 50, 1);
    d.phase = 0.5; // deepest point of the wear (no reads, so the angle stays)
    const int before = 1000, worn = 1000, after = 1000;
    Noise noise;
    std::vector<int> slot;
    std::vector<bool> blurred;
    for (int n = 0; n < before + worn + after; ++n) {
        d.wearDepth = (n >= before && n < before + worn) ? 3e-5 : 0.0;
        slot.push_back(d.pos);
        d.write(noise.next());
        d.flush();
        const int j = wrap(slot.back() - d.blurLag, d.size);
        blurred.push_back(d.play[j] != d.playRaw[j]);
        if (n == before + worn + d.blurLag - 1) {
            EXPECT_EQ(d.blurCount, 1);
        }
    }
    EXPECT_EQ(d.blurCount, 0);
    for (int n = 0; n < before + worn + after; ++n) {
        const bool want = n >= before + d.blurLag && n < before + worn + d.blurLag;
        ASSERT_EQ(blurred[n], want) << "write " << n;
        const bool wornSample = n >= before && n < before + worn;
        ASSERT_EQ(d.play[slot[n]] != d.playRaw[slot[n]], wornSample) << "sample " << n;
        ASSERT_EQ(d.wear[slot[n]] > 0, wornSample) << "sample " << n;
    }
}

// With a constant recorded spacing the blurred sample is the Lorentzian spread of the unblurred
// ring, of half-width d = spacing x 2 fs / speed samples (0.02 to 60 samples; wider holds 60,
// narrower leaves the sample alone). Runs across the ring's wrap, in whole blocks and a last
// partial one.
TEST(DrumWear, BlurIsLorentzianOfRecordedSpacing) {
    const double fs = 48000;
    struct Case {
        double width;  // d in samples
        double kernel; // half-width of the expected spread, 0 for none
    };
    auto grid = [](int k) { return 0.02 * std::pow(3000.0, k / 159.0); };
    const Case cases[] = {{grid(1), grid(1)},     {grid(40), grid(40)}, {grid(100), grid(100)},
                          {grid(158), grid(158)}, {150.0, 60.0},        {0.015, 0.0}};
    for (const Case& c : cases) {
        trevak::Drum d;
        d.setup(fs, 50, 1);
        d.phase = 0.5;
        d.wearDepth = c.width * d.speed / (2 * fs);
        d.pos = d.size - 300;
        Noise noise;
        std::vector<int> slot;
        for (int n = 0; n < 700; ++n) {
            slot.push_back(d.pos);
            d.write(noise.next());
        }
        d.flush();
        double worst = 0.0, scale = 0.0;
        for (int n = d.blurLag; n < 700; ++n) {
            const int j = wrap(slot[n] - d.blurLag, d.size);
            const double want =
                c.kernel > 0 ? lorentzSpread(d.playRaw, j, c.kernel, d.blurLag) : d.playRaw[j];
            worst = std::max(worst, std::fabs(d.play[j] - want));
            scale = std::max(scale, double(std::fabs(d.playRaw[j])));
        }
        EXPECT_LT(worst, 2e-6 * scale) << "width " << c.width;
    }
}
