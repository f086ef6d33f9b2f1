// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Measurement helpers for the drum and half-band tests: least-squares fits of sinusoids of known
// frequency, and the DTFT of a finite impulse response.

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace drumtest {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// x[n] ~ amp cos(2 pi f n + phase), f in cycles per sample.
struct Tone {
    double amp = 0.0;
    double phase = 0.0;
};

// Joint least-squares fit of cos and sin terms of the given frequencies (cycles per sample) to x:
// exact for a sum of steady sinusoids, whatever the window length. Frequencies must be distinct
// and not 0 or 0.5.
inline std::vector<Tone> fitTones(const std::vector<double>& x, const std::vector<double>& freqs) {
    const int m = 2 * static_cast<int>(freqs.size());
    std::vector<double> a(m * m, 0.0), b(m, 0.0), basis(m);
    for (size_t n = 0; n < x.size(); ++n) {
        for (size_t k = 0; k < freqs.size(); ++k) {
            basis[2 * k] = std::cos(kTwoPi * freqs[k] * double(n));
            basis[2 * k + 1] = std::sin(kTwoPi * freqs[k] * double(n));
        }
        for (int i = 0; i < m; ++i) {
            b[i] += basis[i] * x[n];
            for (int j = 0; j < m; ++j) a[i * m + j] += basis[i] * basis[j];
        }
    }
    // Gaussian elimination with partial pivoting on the small normal equations.
    for (int c = 0; c < m; ++c) {
        int p = c;
        for (int r = c + 1; r < m; ++r)
            if (std::fabs(a[r * m + c]) > std::fabs(a[p * m + c])) p = r;
        for (int j = 0; j < m; ++j) std::swap(a[c * m + j], a[p * m + j]);
        std::swap(b[c], b[p]);
        for (int r = c + 1; r < m; ++r) {
            const double f = a[r * m + c] / a[c * m + c];
            for (int j = c; j < m; ++j) a[r * m + j] -= f * a[c * m + j];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> coef(m);
    for (int r = m - 1; r >= 0; --r) {
        double s = b[r];
        for (int j = r + 1; j < m; ++j) s -= a[r * m + j] * coef[j];
        coef[r] = s / a[r * m + r];
    }
    std::vector<Tone> tones(freqs.size());
    for (size_t k = 0; k < freqs.size(); ++k) {
        // c cos + s sin = amp cos(. + phase) with amp cos(phase) = c, amp sin(phase) = -s.
        tones[k].amp = std::hypot(coef[2 * k], coef[2 * k + 1]);
        tones[k].phase = std::atan2(-coef[2 * k + 1], coef[2 * k]);
    }
    return tones;
}

inline Tone fitTone(const std::vector<double>& x, double f) {
    return fitTones(x, {f})[0];
}

// sum over k of h[k] exp(-i 2 pi f (k - centre)), f in cycles per sample: the response of the
// FIR with its delay of `centre` samples taken off.
inline std::complex<double> centredResponse(const std::vector<double>& h, int centre, double f) {
    std::complex<double> s = 0.0;
    for (size_t k = 0; k < h.size(); ++k)
        s += h[k] * std::polar(1.0, -kTwoPi * f * (double(k) - centre));
    return s;
}

} // namespace drumtest
