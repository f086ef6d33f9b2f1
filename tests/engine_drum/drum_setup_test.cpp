// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Drum setup: ring and filter sizes per rate, speed from mains and varispeed with its limits, what
// setup keeps, the blur kernels, and clear.

#include "engine/drum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

struct SizeCase {
    double fs;
    int size, firHalf, blurLag;
};

// size = ceil((0.375 / (0.2325680393613781 x 0.457) + 0.05) fs) + 8 (one revolution at the
// slowest speed plus 50 ms and 8 samples), firHalf = ceil(1.2 ms fs), blurLag = ceil(4 ms fs);
// evaluated independently with Python's math.ceil.
const SizeCase kSizes[] = {
    {8000, 28635, 10, 32},     {44100, 157811, 53, 177},  {48000, 171767, 58, 192},
    {88200, 315614, 106, 353}, {96000, 343525, 116, 384}, {192000, 687041, 231, 768},
};

} // namespace

TEST(DrumSetup, SizesFollowTheRate) {
    for (const SizeCase& c : kSizes) {
        trevak::Drum d;
        d.setup(c.fs, 50.0, 1.0);
        EXPECT_EQ(d.fs, c.fs);
        EXPECT_EQ(d.size, c.size) << c.fs;
        EXPECT_EQ(d.firHalf, c.firHalf) << c.fs;
        EXPECT_EQ(d.firLen, 2 * c.firHalf + 1) << c.fs;
        EXPECT_EQ(d.blurLag, c.blurLag) << c.fs;
        for (const auto* ring : {&d.mag, &d.play, &d.playRaw, &d.wear})
            EXPECT_EQ(ring->size(), size_t(c.size)) << c.fs;
        EXPECT_EQ(d.fir.size(), size_t(d.firLen));
        ASSERT_EQ(d.firTable.size(), 27u);
        for (const auto& f : d.firTable) EXPECT_EQ(f.size(), size_t(d.firLen));
        ASSERT_EQ(d.blurKernels.size(), 160u);
        // Kernel k has width 0.02 x 3000^(k / 159) and min(blurLag, ceil(20 width)) + 1 taps.
        EXPECT_EQ(d.blurKernels.front().size(), 2u);
        EXPECT_EQ(d.blurKernels.back().size(), size_t(std::min(c.blurLag, 1200) + 1));
        // The ring holds a revolution at the slowest speed plus the longest head delay margin.
        EXPECT_GT(d.size, d.circumference / (0.2325680393613781 * d.nominalSpeed) * c.fs);
    }
}

TEST(DrumSetup, SpeedFromMainsAndVarispeedWithinLimits) {
    const double nominal = 0.457, lo = 0.2325680393613781 * nominal,
                 hi = 2.488319999999998 * nominal;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double mains, vari, speed;
    };
    const Case cases[] = {
        {50, 1, nominal},       {60, 1, nominal * 1.2}, {50, 0.5, nominal * 0.5},
        {60, 2, nominal * 2.4}, {50, 0.1, lo},          {60, 2.5, hi},
        {50, nan, lo},
    };
    for (const Case& c : cases) {
        trevak::Drum d;
        d.setup(48000, c.mains, c.vari);
        EXPECT_NEAR(d.speed, c.speed, 1e-15) << c.mains << " " << c.vari;
        EXPECT_EQ(d.targetSpeed, d.speed);
        EXPECT_DOUBLE_EQ(d.tHead, 0.034 / d.speed);
        EXPECT_DOUBLE_EQ(d.tRev, 0.375 / d.speed);
    }
}

TEST(DrumSetup, KeepsHeadsCalibrationAndWobble) {
    trevak::Drum d;
    d.headPos[2] = 2.5;
    d.headTarget[3] = 7.25;
    d.rng = 99;
    d.wowDepth = 0.004;
    d.wearDepth = 1e-5;
    d.iSat = 3e-4;
    d.noise = 1.2e-8;
    d.playGain = 17.0;
    d.pos = 5;
    d.phase = 0.3;
    d.recState = 1.0;
    d.setup(48000, 50, 1);
    EXPECT_EQ(d.headPos[2], 2.5);
    EXPECT_EQ(d.headTarget[3], 7.25);
    EXPECT_EQ(d.rng, 99u);
    EXPECT_EQ(d.wowDepth, 0.004);
    EXPECT_EQ(d.wearDepth, 1e-5);
    EXPECT_EQ(d.iSat, 3e-4);
    EXPECT_EQ(d.noise, 1.2e-8);
    EXPECT_EQ(d.playGain, 17.0);
    EXPECT_EQ(d.pos, 0);
    EXPECT_EQ(d.phase, 0.0);
    EXPECT_EQ(d.recState, 0.0);
}

// The blur kernels sample a Lorentzian of half-width D: in the widest kernel (D = 60 samples,
// cut at blurLag) the tap at distance D is half the centre tap, and every kernel decreases.
TEST(DrumSetup, BlurKernelsAreLorentzian) {
    trevak::Drum d;
    d.setup(192000, 50, 1);
    const auto& widest = d.blurKernels.back();
    EXPECT_NEAR(widest[60] / widest[0], 0.5, 0.005);
    EXPECT_NEAR(widest[0] * std::numbers::pi * 60.0, 1.0, 1e-4); // peak density 1 / (pi D)
    for (const auto& k : d.blurKernels)
        for (size_t l = 1; l < k.size(); ++l) EXPECT_LT(k[l], k[l - 1]);
    // The narrowest (D = 0.02) keeps almost everything in its centre tap: 2 atan(25) / pi.
    EXPECT_NEAR(d.blurKernels.front()[0], 2 * std::atan(25.0) / std::numbers::pi, 1e-6);
}

TEST(DrumSetup, ClearErasesButKeepsPosition) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    d.wearDepth = 3e-5;
    double heads[4];
    for (int n = 0; n < 1234; ++n) {
        d.read(heads);
        d.write(1e-3 * std::sin(0.3 * n));
    }
    const int pos = d.pos;
    const double phase = d.phase;
    ASSERT_EQ(pos, 1234);
    d.clear();
    EXPECT_EQ(d.pos, pos);
    EXPECT_EQ(d.phase, phase);
    EXPECT_EQ(d.recState, 0.0);
    EXPECT_EQ(d.blurCount, 0);
    for (const auto* ring : {&d.mag, &d.play, &d.playRaw, &d.wear})
        for (float v : *ring) ASSERT_EQ(v, 0.0f);
    // The next recording continues at the same place.
    d.wearDepth = 0;
    d.write(1e-3);
    EXPECT_NE(d.mag[pos], 0.0f);
    EXPECT_EQ(d.mag[pos + 1], 0.0f);
    EXPECT_EQ(d.pos, pos + 1);
}
