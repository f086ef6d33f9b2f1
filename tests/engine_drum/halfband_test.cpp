// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The half-band rate changers: coefficient design against an independent elliptic-function
// computation, measured magnitude responses against the allpass transfer functions and against
// the elliptic filter's theoretical ripple, DC behaviour and the up-down round trip.

#include "engine/halfband.h"
#include "tests/engine_drum/signal_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using drumtest::kTwoPi;

namespace {

constexpr int kOrder = 17;

// Selectivity of a half-band design with transition bandwidth 0.04 of the higher rate.
double selectivity() {
    const double t = std::tan((1.0 - 2.0 * 0.04) * std::numbers::pi / 4.0);
    return t * t;
}

// Complete elliptic integral K(k) = pi / (2 AGM(1, sqrt(1 - k^2))).
double ellipticK(double k) {
    double a = 1.0, b = std::sqrt(1.0 - k * k);
    for (int i = 0; i < 40 && std::fabs(a - b) > 1e-17; ++i) {
        const double m = 0.5 * (a + b);
        b = std::sqrt(a * b);
        a = m;
    }
    return std::numbers::pi / (2.0 * a);
}

// Jacobi sn(u, k) by the descending AGM (Landen) process of Abramowitz and Stegun 16.4: an
// algorithm independent of the theta series the filter design sums.
double jacobiSn(double u, double k) {
    double a[40], c[40];
    a[0] = 1.0;
    double b = std::sqrt(1.0 - k * k);
    c[0] = k;
    int n = 0;
    while (std::fabs(c[n]) > 1e-16 && n < 38) {
        a[n + 1] = 0.5 * (a[n] + b);
        c[n + 1] = 0.5 * (a[n] - b);
        b = std::sqrt(a[n] * b);
        ++n;
    }
    double phi = std::ldexp(a[n] * u, n);
    for (int i = n; i >= 1; --i) phi = 0.5 * (phi + std::asin(c[i] / a[i] * std::sin(phi)));
    return std::sin(phi);
}

// The classic elliptic half-band allpass coefficients: with modulus k and the design's N, the
// points w_i = sqrt(k) sn(2 K(k) i / N, k) map to coefficients through the bilinear relation.
std::vector<double> ellipticCoefficients() {
    const double k = selectivity();
    const double K = ellipticK(k);
    std::vector<double> c;
    for (int i = 1; i <= 8; ++i) {
        const double w = std::sqrt(k) * jacobiSn(2.0 * K * i / kOrder, k);
        const double ww = w * w;
        const double x = std::sqrt((1.0 - k * ww) * (1.0 - ww / k)) / (1.0 + ww);
        c.push_back((1.0 - x) / (1.0 + x));
    }
    return c;
}

// Allpass chain sum over sections of (c + 1/z) / (1 + c/z), at z (taking every other
// coefficient from `first`).
std::complex<double> chainResponse(std::complex<double> z, int first) {
    const std::vector<double>& c = trevak::hbCoef().c;
    std::complex<double> r = 1.0;
    for (int i = first; i < 8; i += 2) r *= (c[i] + 1.0 / z) / (1.0 + c[i] / z);
    return r;
}

// Half-band prototype at the higher rate: H(z) = (A(z^2) + z^-1 B(z^2)) / 2; f in cycles per
// sample of the higher rate.
std::complex<double> halfBand(double f) {
    const std::complex<double> z = std::polar(1.0, kTwoPi * f);
    return 0.5 * (chainResponse(z * z, 0) + chainResponse(z * z, 1) / z);
}

// Stopband peak amplitude of an odd-order elliptic half-band filter: the discrimination k1 =
// 4 q1^(1/2) for the nome q1 = q^N (the product correction is below 1e-20 here) is the stopband
// peak power.
double theoreticalStopband() {
    const double k = selectivity();
    const double q = std::exp(-std::numbers::pi * ellipticK(std::sqrt(1.0 - k * k)) / ellipticK(k));
    return std::sqrt(4.0 * std::pow(q, kOrder / 2.0));
}

// Steady amplitude of Down2's output for a cosine at f (cycles per higher-rate sample).
double down2Amplitude(double f) {
    trevak::Down2 d;
    const int settle = 1500, keep = 1500;
    std::vector<double> y;
    for (int n = 0; n < settle + keep; ++n) {
        const double out = d.run(std::cos(kTwoPi * f * 2 * n), std::cos(kTwoPi * f * (2 * n + 1)));
        if (n >= settle) y.push_back(out);
    }
    return drumtest::fitTone(y, 2.0 * f).amp;
}

// Steady amplitudes of Up2's output (at the higher rate) at g / 2 and at its image 0.5 - g / 2
// for a cosine at g (cycles per lower-rate sample).
std::vector<drumtest::Tone> up2Tones(double g) {
    trevak::Up2 u;
    const int settle = 1500, keep = 1500;
    std::vector<double> y;
    for (int n = 0; n < settle + keep; ++n) {
        double y0, y1;
        u.run(std::cos(kTwoPi * g * n), y0, y1);
        if (n >= settle) {
            y.push_back(y0);
            y.push_back(y1);
        }
    }
    return drumtest::fitTones(y, {0.5 * g, 0.5 - 0.5 * g});
}

// Unwrapped phase of the round trip A(z) B(z) at w radians per lower-rate sample: each
// first-order allpass section contributes a phase in (-pi, 0).
double roundTripPhase(double w) {
    const std::complex<double> z = std::polar(1.0, w);
    double phase = 0.0;
    for (double c : trevak::hbCoef().c) phase += std::arg((c + 1.0 / z) / (1.0 + c / z));
    return phase;
}

} // namespace

TEST(HalfBand, CoefficientsRiseInsideUnitInterval) {
    const std::vector<double>& c = trevak::hbCoef().c;
    ASSERT_EQ(c.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(c[i], 0.0) << i;
        EXPECT_LT(c[i], 1.0) << i;
        if (i > 0) {
            EXPECT_GT(c[i], c[i - 1]) << i;
        }
    }
    EXPECT_EQ(&trevak::hbCoef(), &trevak::hbCoef()); // one shared instance
}

TEST(HalfBand, CoefficientsMatchEllipticFunctionDesign) {
    const std::vector<double> ref = ellipticCoefficients();
    const std::vector<double>& c = trevak::hbCoef().c;
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c[i], ref[i], 1e-12) << i;
}

// Passband below 0.46 and stopband above 0.54 of the lower rate (0.23 and 0.27 of the higher).
TEST(HalfBand, Down2MeetsEllipticRipple) {
    const double stopTheory = theoreticalStopband();
    // Power complementarity of the half-band pair: |H|^2 + |H(0.5 - f)|^2 = 1 in the passband.
    const double passTheory = 1.0 - std::sqrt(1.0 - stopTheory * stopTheory);
    double stopPeak = 0.0, passDev = 0.0, modelDev = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double fp = 0.002 + (0.23 - 0.002) * i / 200.0;
        const double fs = 0.27 + (0.498 - 0.27) * i / 200.0;
        const double ap = down2Amplitude(fp), as = down2Amplitude(fs);
        passDev = std::max(passDev, std::fabs(ap - 1.0));
        stopPeak = std::max(stopPeak, as);
        modelDev = std::max({modelDev, std::fabs(ap - std::abs(halfBand(fp))),
                             std::fabs(as - std::abs(halfBand(fs)))});
    }
    std::printf("[figures] Down2: stopband peak %.2f dB (theory %.2f dB), passband ripple %.3g "
                "(theory %.3g), largest deviation from the allpass transfer function %.2g\n",
                20 * std::log10(stopPeak), 20 * std::log10(stopTheory), passDev, passTheory,
                modelDev);
    EXPECT_LT(modelDev, 1e-10);
    EXPECT_LE(stopPeak, stopTheory * 1.001);
    EXPECT_GE(stopPeak, stopTheory * 0.98); // the sweep finds the equiripple peaks
    EXPECT_LE(passDev, passTheory * 1.001 + 1e-13);
    EXPECT_LT(20 * std::log10(stopPeak), -99.0);
}

TEST(HalfBand, Up2MeetsEllipticRipple) {
    const double stopTheory = theoreticalStopband();
    const double passTheory = 1.0 - std::sqrt(1.0 - stopTheory * stopTheory);
    double imagePeak = 0.0, passDev = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double g = 0.004 + (0.46 - 0.004) * i / 200.0;
        const std::vector<drumtest::Tone> t = up2Tones(g);
        passDev = std::max(passDev, std::fabs(t[0].amp - 1.0));
        imagePeak = std::max(imagePeak, t[1].amp);
        EXPECT_NEAR(t[0].amp, std::abs(halfBand(0.5 * g)), 1e-10) << g;
        EXPECT_NEAR(t[1].amp, std::abs(halfBand(0.5 - 0.5 * g)), 1e-10) << g;
    }
    std::printf("[figures] Up2: image peak %.2f dB, passband ripple %.3g\n",
                20 * std::log10(imagePeak), passDev);
    EXPECT_LE(imagePeak, stopTheory * 1.001);
    EXPECT_LE(passDev, passTheory * 1.001 + 1e-13);
}

TEST(HalfBand, ConstantSettlesToItself) {
    for (double v : {1.0, -0.37, 2.5e-3}) {
        trevak::Up2 up;
        trevak::Down2 down;
        double y0 = 0, y1 = 0, z = 0;
        // The slowest section (coefficient 0.95) settles by 1e-22 in 1000 samples.
        for (int n = 0; n < 1000; ++n) {
            up.run(v, y0, y1);
            z = down.run(v, v);
        }
        EXPECT_NEAR(y0, v, 1e-12 * std::fabs(v)) << v;
        EXPECT_NEAR(y1, v, 1e-12 * std::fabs(v)) << v;
        EXPECT_NEAR(z, v, 1e-12 * std::fabs(v)) << v;

        // Filled with v, both start settled: the very first outputs are v.
        up.fill(v);
        down.fill(v);
        up.run(v, y0, y1);
        EXPECT_EQ(y0, v);
        EXPECT_EQ(y1, v);
        EXPECT_EQ(down.run(v, v), v);

        up.clear();
        down.clear();
        for (double s : up.s) EXPECT_EQ(s, 0.0);
        up.run(0.0, y0, y1);
        EXPECT_EQ(y0, 0.0);
        EXPECT_EQ(down.run(0.0, 0.0), 0.0);
    }
}

// Up2 then Down2 feeds each chain's output through the other chain, so the round trip is the
// allpass A(z) B(z) at the lower rate: unit gain at every frequency, and the phase of A B.
TEST(HalfBand, UpThenDownKeepsLowSine) {
    for (double g : {0.005, 0.02, 0.1}) {
        trevak::Up2 up;
        trevak::Down2 down;
        std::vector<double> y;
        double peak = 0.0;
        for (int n = 0; n < 3000; ++n) {
            double a, b;
            up.run(std::cos(kTwoPi * g * n), a, b);
            const double out = down.run(a, b);
            if (n >= 1000) {
                y.push_back(out);
                peak = std::max(peak, std::fabs(out));
            }
        }
        const drumtest::Tone t = drumtest::fitTone(y, g);
        const double phase = roundTripPhase(kTwoPi * g);
        // The fit window starts at n = 1000: refer the expected phase to that origin.
        const double expectPhase = phase + kTwoPi * g * 1000;
        const double delay = -phase / (kTwoPi * g);
        std::printf("[figures] Up2 -> Down2 at %.3f of the lower rate: gain %.15f, delay %.3f "
                    "samples\n",
                    g, t.amp, delay);
        EXPECT_NEAR(t.amp, 1.0, 1e-12);
        EXPECT_LE(peak, 1.0 + 1e-12);
        EXPECT_NEAR(std::remainder(t.phase - expectPhase, kTwoPi), 0.0, 1e-9);
        EXPECT_GT(delay, 0.0);
        EXPECT_LT(delay, 10.0);
    }
}

// The rate conversions' share of the echo loop's latency, which the engine takes off the heads'
// read position: a doubler and a halver in series delay a low tone (1/500 of the lower rate) by
// hbPairDelay() samples, measured on the running filters.
TEST(HalfBand, PairDelayIsTheRoundTripDelayOfALowTone) {
    const double g = 0.002;
    trevak::Up2 up;
    trevak::Down2 down;
    std::vector<double> y;
    for (int n = 0; n < 6000; ++n) {
        double a, b;
        up.run(std::cos(kTwoPi * g * n), a, b);
        const double out = down.run(a, b);
        if (n >= 1000) y.push_back(out);
    }
    const drumtest::Tone t = drumtest::fitTone(y, g);
    // The fit's origin is n = 1000; a delay of d samples shows as the phase -2 pi g d there.
    const double delay = -std::remainder(t.phase - kTwoPi * g * 1000, kTwoPi) / (kTwoPi * g);
    std::printf("[figures] Up2 -> Down2 delay of a low tone %.5f samples, hbPairDelay %.5f\n",
                delay, trevak::hbPairDelay());
    EXPECT_NEAR(delay, trevak::hbPairDelay(), 1e-3);
}
