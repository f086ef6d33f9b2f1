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

int designPoints(double fs) {
    return std::max(512, static_cast<int>(std::ceil(fs / 50.0)));
}

std::vector<double> playbackFilter(double fs, int half, double v, double spacing, double gap,
                                   const std::vector<std::complex<double>>& winding) {
    std::vector<double> h(2 * static_cast<size_t>(half) + 1, 0.0);
    // Frequency sampling on the design points up to Nyquist: tap n gets the real part of
    // sum over j of G(f_j) exp(i n w_j). For the bare head G = i H is imaginary and only the sine
    // terms remain; a winding response adds the cosine terms, and with them the winding's phase.
    const int grid = designPoints(fs);
    const double df = 0.5 * fs / grid;
    const bool wound = !winding.empty();
    for (int j = 1; j < grid; ++j) {
        const double f = j * df;
        const double H = headResponse(f, v, spacing, gap);
        const double w = kTwoPi * f / fs;
        // G = i H W: sine weight H Re W, cosine weight -H Im W.
        const double sw = wound ? H * winding[j].real() : H;
        const double cw = wound ? -H * winding[j].imag() : 0.0;
        // sin(n w) and cos(n w) by the Chebyshev recursion x(n+1) = 2 cos(w) x(n) - x(n-1).
        const double twoCos = 2.0 * std::cos(w);
        double sPrev = 0.0, s = std::sin(w);
        double cPrev = 1.0, c = std::cos(w);
        h[half] += cw;
        for (int n = 1; n <= half; ++n) {
            h[half + n] -= sw * s;
            h[half - n] += sw * s;
            if (wound) {
                h[half + n] += cw * c;
                h[half - n] += cw * c;
            }
            const double sNext = twoCos * s - sPrev;
            sPrev = s;
            s = sNext;
            const double cNext = twoCos * c - cPrev;
            cPrev = c;
            c = cNext;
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
