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

std::vector<std::vector<double>> playbackFilters(double fs, int half,
                                                 const std::vector<double>& speeds, double spacing,
                                                 double gap,
                                                 const std::vector<std::complex<double>>& winding) {
    std::vector<std::vector<double>> filters(
        speeds.size(), std::vector<double>(2 * static_cast<size_t>(half) + 1));
    // Frequency sampling on the design points up to Nyquist: tap n gets the real part of
    // sum over j of G(f_j) exp(i n w_j). For the bare head G = i H is imaginary and only the sine
    // terms remain; a winding response adds the cosine terms, and with them the winding's phase.
    // sin(n w) and cos(n w) do not depend on the speed, so each design point makes them once for
    // every filter; each tap still sums its terms in the order of the design points.
    const int grid = designPoints(fs);
    const double df = 0.5 * fs / grid;
    const bool wound = !winding.empty();
    // Index n - 1 holds sin(n w) (cos(n w)) for the taps above the centre; the mirrored copies
    // hold them for the taps below it, tap half - n at index half - n.
    std::vector<double> sinUp(half), cosUp(half), sinDown(half), cosDown(half);
    for (int j = 1; j < grid; ++j) {
        const double f = j * df;
        const double w = kTwoPi * f / fs;
        // The Chebyshev recursion x(n+1) = 2 cos(w) x(n) - x(n-1).
        const double twoCos = 2.0 * std::cos(w);
        double sPrev = 0.0, s = std::sin(w);
        double cPrev = 1.0, c = std::cos(w);
        for (int n = 1; n <= half; ++n) {
            sinUp[n - 1] = sinDown[half - n] = s;
            cosUp[n - 1] = cosDown[half - n] = c;
            const double sNext = twoCos * s - sPrev;
            sPrev = s;
            s = sNext;
            const double cNext = twoCos * c - cPrev;
            cPrev = c;
            c = cNext;
        }
        for (size_t e = 0; e < speeds.size(); ++e) {
            const double H = headResponse(f, speeds[e], spacing, gap);
            // G = i H W: sine weight H Re W, cosine weight -H Im W.
            const double sw = wound ? H * winding[j].real() : H;
            const double cw = wound ? -H * winding[j].imag() : 0.0;
            double* below = filters[e].data();
            double* above = below + half + 1;
            below[half] += cw;
            if (wound) {
                for (int m = 0; m < half; ++m)
                    above[m] = (above[m] - sw * sinUp[m]) + cw * cosUp[m];
                for (int m = 0; m < half; ++m)
                    below[m] = (below[m] + sw * sinDown[m]) + cw * cosDown[m];
            } else {
                for (int m = 0; m < half; ++m) above[m] -= sw * sinUp[m];
                for (int m = 0; m < half; ++m) below[m] += sw * sinDown[m];
            }
        }
    }
    for (std::vector<double>& h : filters) taper(h, half);
    return filters;
}

std::vector<double> playbackFilter(double fs, int half, double v, double spacing, double gap,
                                   const std::vector<std::complex<double>>& winding) {
    return playbackFilters(fs, half, {v}, spacing, gap, winding).front();
}

double differentiatorGain(const std::vector<double>& h, int half, double fs, double hz) {
    std::complex<double> sum = 0.0;
    for (int n = -half; n <= half; ++n) sum += h[half + n] * std::polar(1.0, -kTwoPi * hz * n / fs);
    return std::abs(sum) / (kTwoPi * hz);
}

} // namespace trevak
