// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// When the heads hear what was recorded: echo times at each head through the whole write and read
// path, the head and speed glides, eccentricity and the speed wobble.

#include "engine/drum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A drum with a linear recording (saturation far away) and no eccentricity.
trevak::Drum quietDrum(double fs, double mains) {
    trevak::Drum d;
    d.setup(fs, mains, 1.0);
    d.eccentricity = 0.0;
    d.iSat = 1e3;
    return d;
}

// Records a current step at sample m0 (read before write in every sample, as the engine does) and
// returns the centroid, in samples, of each head's output pulse.
std::vector<double> stepEchoCentroids(trevak::Drum& d, int m0) {
    const int last = m0 + int(d.tHead * d.headPos[3] * d.fs) + 4 * d.firLen + 200;
    double sum[4] = {}, moment[4] = {};
    double heads[4];
    for (int n = 0; n <= last; ++n) {
        d.read(heads);
        d.write(n >= m0 ? 1e-3 : 0.0);
        for (int k = 0; k < 4; ++k) {
            sum[k] += heads[k];
            moment[k] += n * heads[k];
        }
    }
    std::vector<double> c(4);
    for (int k = 0; k < 4; ++k) c[k] = moment[k] / sum[k];
    return c;
}

// Fills the play ring with its own index (a ramp) and parks the write position in the middle: the
// cubic read reproduces a ramp exactly, so each head returns pos - 1 - (its read delay F).
void rampRing(trevak::Drum& d) {
    for (int i = 0; i < d.size; ++i) d.play[i] = float(i);
    d.pos = d.size / 2;
}

// Delay in samples at which head k read the ramp, measured from the write that follows the read.
double rampDelay(const trevak::Drum& d, const double* heads, int k) {
    return d.pos - heads[k];
}

} // namespace

// The head pulse for a step recorded at m0 is centred at: the middle of the step (m0 - 1/2) plus
// the record-loss one-pole's mean delay (1 - c) / c, plus one sample (the read precedes the
// write), plus the head's travel time headPos x headSpacing / speed. The playback filter is linear
// phase and its own delay is taken off the read, so it adds nothing.
TEST(DrumTiming, EchoReturnsAtEachHead) {
    struct Case {
        double fs, mains;
    };
    double worst = 0.0;
    for (const Case c : {Case{48000, 50}, Case{96000, 50}, Case{192000, 50}, Case{48000, 60}}) {
        trevak::Drum d = quietDrum(c.fs, c.mains);
        const int m0 = 500;
        const double lossDelay = (1.0 - d.recCoef) / d.recCoef;
        const std::vector<double> got = stepEchoCentroids(d, m0);
        for (int k = 0; k < 4; ++k) {
            const double travel = (k + 1) * 0.034 / d.speed * c.fs;
            const double want = m0 - 0.5 + lossDelay + 1.0 + travel;
            worst = std::max(worst, std::fabs(got[k] - want));
            EXPECT_NEAR(got[k], want, 1e-4)
                << c.fs << " Hz, " << c.mains << " Hz mains, head " << k + 1;
        }
    }
    std::printf("[figures] echo centroids vs expected arrival: largest difference %.2g samples\n",
                worst);
}

// The same in samples: with no record loss, head 1 at nominal speed returns the
// magnetisation written 1 + 0.07439824945295405 fs samples earlier, less the read advance the
// engine sets to take its rate conversions' latency out of the echo loop.
TEST(DrumTiming, HeadOneDelayInSamples) {
    struct Case {
        double fs, advance;
    };
    for (const Case c : {Case{48000, 0}, Case{96000, 0}, Case{192000, 0}, Case{96000, 7.1346}}) {
        trevak::Drum d = quietDrum(c.fs, 50);
        d.recCoef = 1.0; // no record loss
        d.readAdvance = c.advance;
        const std::vector<double> got = stepEchoCentroids(d, 300);
        EXPECT_NEAR(got[0] - (300 - 0.5), 1.0 + 0.07439824945295405 * c.fs - c.advance, 1e-4)
            << c.fs << " Hz, advance " << c.advance;
    }
}

// A new head target is approached exponentially with a 0.15 s time constant; the read delay
// follows the moving head; the glide ends exactly on the target.
TEST(DrumTiming, HeadGlidesWithTimeConstant) {
    const double fs = 8000;
    trevak::Drum d = quietDrum(fs, 50);
    rampRing(d);
    d.headTarget[0] = 2.0;
    d.headTarget[3] = 1.5;
    double heads[4];
    const int tau = int(0.15 * fs);
    for (int n = 1; n <= 3 * tau; ++n) {
        d.read(heads);
        if (n % tau) continue;
        const double left = std::exp(-double(n) / tau);
        EXPECT_NEAR(d.headPos[0], 2.0 - 1.0 * left, 1e-12) << n;
        EXPECT_NEAR(d.headPos[3], 1.5 + 2.5 * left, 1e-12) << n;
        EXPECT_EQ(d.headPos[1], 2.0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(rampDelay(d, heads, k), 1.0 + d.headPos[k] * d.tHead * fs - d.firHalf,
                        1e-6);
    }
    for (int n = 0; n < 30 * tau; ++n) d.read(heads);
    EXPECT_EQ(d.headPos[0], 2.0);
    EXPECT_EQ(d.headPos[3], 1.5);
}

// A new target speed is approached exponentially with a 0.4 s time constant; the head delays,
// the revolution time and the playback filter follow the moving speed, and the glide ends
// exactly on the target with the grid filter of that speed.
TEST(DrumTiming, SpeedGlidesAndEchoFollows) {
    const double fs = 8000;
    trevak::Drum d = quietDrum(fs, 50);
    trevak::Drum lookup = d; // for the filter at a given speed
    rampRing(d);
    const double v0 = d.speed, v1 = 1.2 * v0;
    d.targetSpeed = v1;
    double heads[4];
    const int tau = int(0.4 * fs);
    for (int n = 1; n <= 3 * tau; ++n) {
        d.read(heads);
        if (n % (tau / 2)) continue;
        EXPECT_NEAR(d.speed, v1 - (v1 - v0) * std::exp(-double(n) / tau), 1e-13) << n;
        EXPECT_DOUBLE_EQ(d.tRev, 0.375 / d.speed);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(rampDelay(d, heads, k), 1.0 + (k + 1) * 0.034 / d.speed * fs - d.firHalf,
                        1e-6);
        lookup.firAt(d.speed);
        EXPECT_EQ(d.fir, lookup.fir);
    }
    for (int n = 0; n < 20 * tau; ++n) d.read(heads);
    EXPECT_EQ(d.speed, v1);
    EXPECT_DOUBLE_EQ(d.tHead, 0.034 / v1);
    // 1.2 x nominal is grid entry 18.
    for (int k = 0; k < d.firLen; ++k) EXPECT_NEAR(d.fir[k], d.firTable[18][k], 1e-9);
    // The record loss follows too: the same as a drum set up at that speed.
    trevak::Drum at60 = quietDrum(fs, 60);
    EXPECT_DOUBLE_EQ(d.recCoef, at60.recCoef);
}

// Eccentricity stretches every head delay by (1 + eccentricity sin(drum angle)): over one
// revolution the delay swings by +-eccentricity of its nominal value.
TEST(DrumTiming, EccentricitySwingsDelayOncePerRevolution) {
    const double fs = 8000;
    trevak::Drum d = quietDrum(fs, 50);
    d.eccentricity = 0.0005;
    rampRing(d);
    double heads[4], lo = 1e9, hi = -1e9;
    const int revolution = int(std::lround(d.tRev * fs));
    for (int n = 0; n < revolution; ++n) {
        d.read(heads);
        lo = std::min(lo, rampDelay(d, heads, 3));
        hi = std::max(hi, rampDelay(d, heads, 3));
    }
    const double nominal = 4 * d.tHead * fs;
    EXPECT_NEAR(hi, 1.0 + nominal * 1.0005 - d.firHalf, 1e-3);
    EXPECT_NEAR(lo, 1.0 + nominal * 0.9995 - d.firHalf, 1e-3);
}

// With the speed wobbling as v0 (1 + w sin(2 pi angle)), a head at travel time d (at v0) hears
// the wire that passed the record head tau ago, where tau solves
//   integral over the last tau of v = v0 d.
// The drum uses the first-order solution; it must agree with the exact one up to the neglected
// second-order term (at most w |tau - d|).
TEST(DrumTiming, WobbleFollowsSurfaceTravel) {
    const double fs = 8000;
    trevak::Drum d = quietDrum(fs, 50);
    d.wowDepth = 0.01;
    rampRing(d);
    const double T = d.tRev, w = d.wowDepth;
    double heads[4], worst = 0.0;
    for (int n = 0; n < int(T * fs); ++n) {
        d.read(heads);
        const double p = d.phase; // the angle at the reading moment
        for (int k = 0; k < 4; ++k) {
            const double travel = (k + 1) * d.tHead;
            // Distance covered between now - tau and now, in seconds at v0:
            //   tau + w T / (2 pi) (cos(2 pi (p - tau / T)) - cos(2 pi p)).
            double tau = travel;
            for (int it = 0; it < 60; ++it)
                tau = travel -
                      w * T / kTwoPi * (std::cos(kTwoPi * (p - tau / T)) - std::cos(kTwoPi * p));
            const double want = 1.0 + tau * fs - d.firHalf;
            const double err = rampDelay(d, heads, k) - want;
            worst = std::max(worst, std::fabs(err));
            ASSERT_LE(std::fabs(err), w * std::fabs(tau - travel) * fs + 1e-6)
                << n << " head " << k;
        }
    }
    std::printf("[figures] wobble delay vs exact surface travel: largest difference %.3g samples "
                "at 8 kHz\n",
                worst);
}

namespace {

// The drum angle turned sample by sample stays on the exact sine and cosine of the phase: over
// several revolutions with a varispeed glide, across the revolution boundaries, and after the phase
// is set from outside.
TEST(DrumAngle, FollowsTheExactSineAndCosineOfThePhase) {
    trevak::Drum d;
    d.setup(96000, 50, 1.0);
    d.speedGlide = 1e-4;
    double heads[4], worst = 0;
    int wraps = 0;
    double last = d.phase;
    for (int n = 0; n < static_cast<int>(4 * d.tRev * d.fs); ++n) {
        if (n == 20000) d.targetSpeed = 1.7 * d.nominalSpeed;
        if (n == 90000) d.phase = 0.3;
        d.read(heads);
        wraps += d.phase < last && n != 90000;
        last = d.phase;
        worst = std::max({worst, std::fabs(d.angleSin - std::sin(kTwoPi * d.phase)),
                          std::fabs(d.angleCos - std::cos(kTwoPi * d.phase))});
    }
    EXPECT_GE(wraps, 3);
    EXPECT_LT(worst, 1e-11);
}

} // namespace

// The heads read the ring the same wherever the write position stands: the four samples around a
// read taken across the ring's wrap give exactly what they give in one row.
TEST(DrumTiming, ReadIsTheSameAcrossTheRingWrap) {
    trevak::Drum d = quietDrum(8000, 50), turned = quietDrum(8000, 50);
    uint32_t seed = 5;
    for (float& v : d.play) {
        seed = seed * 1103515245u + 12345u;
        v = float(int(seed >> 9) - (1 << 22)) * 1e-7f;
    }
    const int shift = d.size / 2;
    for (int i = 0; i < d.size; ++i) turned.play[i] = d.play[(i + shift) % d.size];
    for (int p = 0; p < d.size; ++p) {
        d.pos = p;
        turned.pos = (p - shift + d.size) % d.size;
        double a[4], b[4];
        d.read(a);
        turned.read(b);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(a[k], b[k]) << "pos " << p << " head " << k + 1;
    }
}
