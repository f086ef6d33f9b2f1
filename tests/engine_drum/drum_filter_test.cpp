// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The playback filter table: its normalisation, its phase (a differentiator, not its negative),
// its magnitude against the analytic head response, its taps against an independently integrated
// and truncated ideal response, the speed grid lookup, and the ring dot product in write.

#include "engine/drum.h"
#include "tests/engine_drum/signal_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using drumtest::kTwoPi;

namespace {

constexpr double kNominal = 0.457;

double gridSpeed(int e) {
    return kNominal * std::pow(1.2, (e - 16) / 2.0);
}

// Spacing and gap losses of a playback head at frequency f (Hz) and surface speed v (m/s):
// exp(-2 pi spacing / wavelength) and sinc(pi gap / wavelength), wavelength = v / f.
double headLoss(double f, double v) {
    const double a = std::numbers::pi * 5e-6 * f / v;
    return std::exp(-kTwoPi * 3.1e-5 * f / v) * (a > 0 ? std::sin(a) / a : 1.0);
}

// The analytic head response, scaled so that the nominal speed has the gain of an ideal
// differentiator (2 pi f) at 1 kHz.
double analyticGain(double f, double v) {
    return kTwoPi * f * headLoss(f, v) / headLoss(1000.0, kNominal);
}

// Ideal odd response of the head, truncated to +-half taps and faded with the raised cosine over
// the outer half, built by direct numerical integration (composite Simpson on 2^15 intervals)
// of h[n] = -integral over 0 .. fs/2 of H(f) sin(2 pi f n / fs) df. Unnormalised.
std::vector<double> referenceFilter(double fs, int half, double v) {
    const int intervals = 1 << 15;
    const double df = 0.5 * fs / intervals;
    std::vector<double> H(intervals + 1);
    for (int j = 0; j <= intervals; ++j) H[j] = kTwoPi * j * df * headLoss(j * df, v);
    std::vector<double> h(2 * half + 1, 0.0);
    for (int n = 1; n <= half; ++n) {
        double sum = 0.0;
        for (int j = 0; j <= intervals; ++j) {
            const double weight = (j == 0 || j == intervals) ? 1.0 : (j % 2 ? 4.0 : 2.0);
            sum += weight * H[j] * std::sin(kTwoPi * j * df * n / fs);
        }
        const double a = sum * df / 3.0;
        const double r = n / (half + 1.0);
        const double fade = r < 0.5 ? 1.0 : 0.5 + 0.5 * std::cos(kTwoPi * (r - 0.5));
        h[half + n] = -a * fade;
        h[half - n] = a * fade;
    }
    return h;
}

} // namespace

// Normalisation and sign: at 1 kHz the nominal filter is exactly an ideal differentiator
// i 2 pi f once its delay is taken off (positive imaginary, no real part), at every rate.
TEST(DrumFilter, NominalFilterIsDifferentiatorAt1k) {
    for (double fs : {44100.0, 48000.0, 96000.0, 192000.0}) {
        trevak::Drum d;
        d.setup(fs, 50, 1);
        const std::complex<double> r = drumtest::centredResponse(d.fir, d.firHalf, 1000.0 / fs);
        EXPECT_NEAR(std::abs(r) / (kTwoPi * 1000.0), 1.0, 1e-12) << fs;
        EXPECT_NEAR(r.imag() / (kTwoPi * 1000.0), 1.0, 1e-12) << fs;
        EXPECT_NEAR(r.real() / (kTwoPi * 1000.0), 0.0, 1e-12) << fs;
        // Linear phase: exactly antisymmetric taps around a zero centre tap.
        EXPECT_EQ(d.fir[d.firHalf], 0.0);
        for (int n = 1; n <= d.firHalf; ++n) EXPECT_EQ(d.fir[d.firHalf + n], -d.fir[d.firHalf - n]);
    }
}

// A slow ramp of magnetisation (slope s per sample) must give +s fs divided by the spacing and gap
// loss at 1 kHz (the filter passes low frequencies without that loss but is normalised at 1 kHz),
// up to the low-frequency shortfall of the 2.4 ms window; a sign error gives the negative.
TEST(DrumFilter, RampGivesPositiveSlope) {
    trevak::Drum d;
    d.setup(48000, 50, 1);
    double ramp = 0.0;
    for (int k = 0; k < d.firLen; ++k) ramp -= d.fir[k] * (k - d.firHalf); // sum h[k] (-k)
    const double expected = 48000.0 / headLoss(1000.0, kNominal);
    std::printf("[figures] ramp response %.6g of the analytic %.6g\n", ramp / expected, expected);
    EXPECT_GT(ramp, 0.9 * expected);
    EXPECT_LT(ramp, 1.0 * expected);
}

// Every grid speed keeps its level relative to the nominal filter and the head's analytic shape,
// between 1 and 5 kHz, where the truncation to 2.4 ms costs at most 0.3 % (at the slowest of
// these speeds). Below 1 kHz the
// truncated differentiator falls short (up to a third at 50 Hz at the slowest speed), and at the
// slowest speeds the head response drops below what the filter can represent above about 6 kHz.
TEST(DrumFilter, MagnitudeFollowsHeadResponse) {
    double worst = 0.0;
    for (double fs : {48000.0, 96000.0}) {
        trevak::Drum d;
        d.setup(fs, 50, 1);
        for (int e = 8; e <= 26; ++e) {
            for (double f : {1000.0, 2000.0, 3000.0, 5000.0}) {
                const double measured =
                    std::abs(drumtest::centredResponse(d.firTable[e], d.firHalf, f / fs));
                const double dev = measured / analyticGain(f, gridSpeed(e)) - 1.0;
                worst = std::max(worst, std::fabs(dev));
                EXPECT_LT(std::fabs(dev), 3e-3) << fs << " entry " << e << " f " << f;
            }
        }
    }
    std::printf("[figures] playback filters vs analytic head response, 1..5 kHz, entries 8..26: "
                "largest deviation %.2g\n",
                worst);
}

// The taps themselves against the independently integrated, truncated and faded ideal response,
// normalised the same way (by the nominal reference's gain at 1 kHz), at every grid speed.
TEST(DrumFilter, TapsMatchIntegratedIdealResponse) {
    const double fs = 48000.0;
    trevak::Drum d;
    d.setup(fs, 50, 1);
    const std::vector<double> nominal = referenceFilter(fs, d.firHalf, kNominal);
    const double g16 =
        std::abs(drumtest::centredResponse(nominal, d.firHalf, 1000.0 / fs)) / (kTwoPi * 1000.0);
    double worst = 0.0;
    for (int e : {0, 4, 8, 12, 16, 18, 22, 26}) {
        const std::vector<double> ref = referenceFilter(fs, d.firHalf, gridSpeed(e));
        double peak = 0.0, dev = 0.0;
        for (int k = 0; k < d.firLen; ++k) {
            peak = std::max(peak, std::fabs(ref[k] / g16));
            dev = std::max(dev, std::fabs(d.firTable[e][k] - ref[k] / g16));
        }
        worst = std::max(worst, dev / peak);
        EXPECT_LT(dev, 1e-5 * peak) << "entry " << e;
    }
    std::printf("[figures] playback filter taps vs integrated reference: largest deviation %.2g "
                "of the peak tap\n",
                worst);
}

// A winding response shapes every filter in magnitude and phase. With a resonance like the heads'
// own (an RLC low-pass at 33 kHz, Q 14), the filters at 96 kHz follow the analytic head response
// times the winding, normalised at 1 kHz, from the audio band to beyond the resonance. At the
// faster speeds checked here the head still delivers more than 10 dB above its 1 kHz level at the
// resonance; the 2.4 ms window, with the resonance rung down to 1 % at its 0.6 ms taper, limits
// the agreement there.
TEST(DrumFilter, WindingShapesTheFilterInMagnitudeAndPhase) {
    const double f0 = 33000, q = 14, fs = 96000;
    auto winding = [&](double f) {
        const std::complex<double> s(0.0, f / f0);
        return 1.0 / (1.0 + s / q + s * s);
    };
    trevak::Drum d;
    d.setup(fs, 50, 1, winding);
    double worstAudio = 0, worstAbove = 0;
    for (int e : {22, 24, 26}) {
        for (double f : {1000.0, 5000.0, 12000.0, 20000.0, 28000.0, 33000.0, 36000.0, 42000.0}) {
            const std::complex<double> want =
                std::complex<double>(0.0, analyticGain(f, gridSpeed(e))) * winding(f) /
                std::abs(winding(1000.0));
            const std::complex<double> got =
                drumtest::centredResponse(d.firTable[e], d.firHalf, f / fs);
            const double dev = std::abs(got / want - 1.0);
            const bool audio = f <= 20000;
            double& worst = audio ? worstAudio : worstAbove;
            worst = std::max(worst, dev);
            EXPECT_LT(dev, audio ? 2e-3 : 1e-2) << "entry " << e << " f " << f;
        }
    }
    std::printf("[figures] wound playback filters vs analytic response x winding: largest complex "
                "deviation %.2g up to 20 kHz, %.2g above\n",
                worstAudio, worstAbove);
}

// The lookup maps a speed onto the grid entry of that speed and interpolates linearly in log
// speed between neighbours; outside the grid (and for NaN) it holds the end filters.
TEST(DrumFilter, SpeedLookupUsesGrid) {
    trevak::Drum d;
    d.setup(8000, 50, 1);
    auto near = [&](const std::vector<double>& want, double tol) {
        double dev = 0.0;
        for (int k = 0; k < d.firLen; ++k) dev = std::max(dev, std::fabs(d.fir[k] - want[k]));
        return dev <= tol;
    };
    for (int e = 0; e < 27; ++e) {
        d.firAt(gridSpeed(e));
        EXPECT_TRUE(near(d.firTable[e], 1e-9)) << e;
    }
    // Half way between entries 16 and 17 in log speed: the mean of the two.
    std::vector<double> mean(d.firLen);
    for (int k = 0; k < d.firLen; ++k) mean[k] = 0.5 * (d.firTable[16][k] + d.firTable[17][k]);
    d.firAt(kNominal * std::pow(1.2, 0.25));
    EXPECT_TRUE(near(mean, 1e-9));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {0.0, 0.01, nan, -1.0}) {
        d.firAt(v);
        EXPECT_TRUE(near(d.firTable[0], 0.0)) << v;
    }
    for (double v : {10.0, kNominal * 2.5, std::numeric_limits<double>::infinity()}) {
        d.firAt(v);
        EXPECT_TRUE(near(d.firTable[26], 0.0)) << v;
    }
}

// The playback voltage is the plain modulo-indexed filter sum to rounding, wherever the write
// position is, across the wrap included: for a sample flushed on its own and for runs of writes
// that go through the block filter (whole blocks and a last partial one).
TEST(DrumFilter, RingSumMatchesPlainSumAcrossWrap) {
    trevak::Drum d;
    d.setup(8000, 60, 1);
    d.playGain = 0.75;
    uint32_t seed = 1;
    for (float& m : d.mag) {
        seed = seed * 1103515245u + 12345u;
        m = float(int(seed >> 9) - (1 << 22)) * 1e-7f;
    }
    auto expectPlainSum = [&](int at, const std::vector<float>& mag) {
        double s = 0.0, scale = 0.0;
        for (int k = 0; k < d.firLen; ++k) {
            const double term = d.fir[k] * double(mag[(at - k + d.size) % d.size]);
            s += term;
            scale += std::fabs(term);
        }
        EXPECT_NEAR(d.play[at], s * 0.75, 1e-7 * std::fabs(s * 0.75) + 1e-15 * scale) << at;
    };
    for (int start : {0, 3, d.firLen - 1, d.firLen, d.size - 2, d.size / 2}) {
        d.pos = start;
        d.recState = 0;
        const std::vector<float> before = d.mag;
        d.write(0.0);
        d.flush();
        expectPlainSum(start, d.mag);
        d.mag = before;
    }
    for (int start : {d.size - 20, d.size - 1, 5}) {
        d.pos = start;
        std::vector<int> written;
        for (int n = 0; n < 3 * trevak::kFilterBlock + 5; ++n) {
            written.push_back(d.pos);
            d.write(1e-3 * std::sin(0.1 * n));
        }
        d.flush();
        for (int at : written) expectPlainSum(at, d.mag);
    }
}

// While the speed glides the filter changes from sample to sample: every sample's playback voltage
// is still the sum with the filter of the speed it was written at, in and out of blocks.
TEST(DrumFilter, GlidingSpeedFiltersEachSampleAtItsOwnSpeed) {
    trevak::Drum d;
    d.setup(48000, 50, 1);
    double heads[4];
    for (int n = 0; n < 40; ++n) { // part of a block waits when the glide starts
        d.read(heads);
        d.write(1e-3 * std::sin(0.05 * n));
    }
    d.targetSpeed = d.speed * 1.5;
    struct Written {
        int at;
        std::vector<double> fir;
    };
    std::vector<Written> written;
    for (int n = 0; n < 3 * trevak::kFilterBlock; ++n) {
        d.read(heads);
        written.push_back({d.pos, d.fir});
        d.write(1e-3 * std::sin(0.05 * n));
    }
    d.flush();
    EXPECT_NE(written.front().fir, written.back().fir);
    for (const Written& w : written) {
        double s = 0.0, scale = 0.0;
        for (int k = 0; k < d.firLen; ++k) {
            const double term = w.fir[k] * double(d.mag[(w.at - k + d.size) % d.size]);
            s += term;
            scale += std::fabs(term);
        }
        s *= d.playGain;
        EXPECT_NEAR(d.play[w.at], s, 1e-7 * std::fabs(s) + 1e-15 * scale) << w.at;
    }
}
