// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/drum_filter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace trevak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Head response at frequency f (Hz) for surface speed v: differentiator, spacing loss, gap loss.
double headResponse(double f, double v, double spacing, double gap) {
    double h = kTwoPi * f * std::exp(-kTwoPi * spacing * f / v);
    const double a = std::numbers::pi * gap * f / v;
    if (a > 1e-9) h *= std::sin(a) / a;
    return h;
}

// Raised-cosine fade over the outer half of the filter: 1 up to |n| = (half + 1) / 2, reaching 0
// just beyond the last tap.
void taper(std::vector<double>& h, int half) {
    for (int n = -half; n <= half; ++n) {
        const double r = std::abs(n) / (half + 1.0);
        if (r >= 0.5) h[half + n] *= 0.5 + 0.5 * std::cos(kTwoPi * (r - 0.5));
    }
}

} // namespace

std::vector<double> playbackFilter(double fs, int half, double v, double spacing, double gap) {
    std::vector<double> h(2 * static_cast<size_t>(half) + 1, 0.0);
    // Frequency sampling of the odd (imaginary) response on M points up to Nyquist: at least 512
    // and no coarser than 25 Hz, so that the sine sums resolve the longest filter well.
    const int grid = std::max(512, static_cast<int>(std::ceil(fs / 50.0)));
    const double df = 0.5 * fs / grid;
    for (int j = 1; j < grid; ++j) {
        const double f = j * df;
        const double H = headResponse(f, v, spacing, gap);
        const double w = kTwoPi * f / fs;
        // sin(n w) by the Chebyshev recursion s(n+1) = 2 cos(w) s(n) - s(n-1).
        const double twoCos = 2.0 * std::cos(w);
        double sPrev = 0.0;
        double s = std::sin(w);
        for (int n = 1; n <= half; ++n) {
            h[half + n] -= H * s;
            h[half - n] += H * s;
            const double sNext = twoCos * s - sPrev;
            sPrev = s;
            s = sNext;
        }
    }
    taper(h, half);
    return h;
}

double differentiatorGain(const std::vector<double>& h, int half, double fs, double hz) {
    std::complex<double> sum = 0.0;
    for (int n = -half; n <= half; ++n) sum += h[half + n] * std::polar(1.0, -kTwoPi * hz * n / fs);
    return std::abs(sum) / (kTwoPi * hz);
}

} // namespace trevak
