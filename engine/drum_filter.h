// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Design of the drum's playback head filter: the head voltage is the time derivative of the flux
// it picks up, weakened at short wavelengths by the head-to-wire spacing and by the gap length, and
// optionally shaped by the head winding's electrical response at its terminal.

#include <complex>
#include <vector>

namespace trevak {

// Number of filters on the speed grid, and the grid entry of the nominal speed. Entry e belongs to
// the speed nominal x sqrt(1.2)^(e - kFirNominal).
constexpr int kFirEntries = 27;
constexpr int kFirNominal = 16;

// Natural log of the grid step sqrt(1.2).
constexpr double kLogFirStep = 0.09116077839697724;

// Slowest and fastest grid speed relative to nominal: 1.2^-8 and 1.2^5.
constexpr double kMinSpeedRatio = 0.2325680393613781;
constexpr double kMaxSpeedRatio = 2.488319999999998;

// Number of frequency points of the design up to Nyquist, spaced 0.5 fs / designPoints(fs) apart:
// at least 512 and no coarser than 25 Hz, so that the sums resolve the longest filter well.
int designPoints(double fs);

// FIR of 2 half + 1 taps (centre tap at index half) approximating, for surface speed v (m/s) at
// sample rate fs (Hz), the response i 2 pi f exp(-2 pi spacing f / v) sinc(pi gap f / v) W(f),
// tapered over its outer half. Not normalised. W is the winding response sampled on the design
// points (winding[j] at j 0.5 fs / designPoints(fs); entry 0 is not used); an empty winding means
// W = 1, which gives a linear-phase filter with antisymmetric taps.
std::vector<double> playbackFilter(double fs, int half, double v, double spacing, double gap,
                                   const std::vector<std::complex<double>>& winding = {});

// The same for several speeds at once, one filter per entry of speeds; each filter is exactly the
// one playbackFilter gives for its speed.
std::vector<std::vector<double>> playbackFilters(double fs, int half,
                                                 const std::vector<double>& speeds, double spacing,
                                                 double gap,
                                                 const std::vector<std::complex<double>>& winding);

// |sum over n of h[half + n] exp(-i 2 pi hz n / fs)| / (2 pi hz): the gain of a centred FIR at hz
// relative to an ideal differentiator.
double differentiatorGain(const std::vector<double>& h, int half, double fs, double hz);

} // namespace trevak
