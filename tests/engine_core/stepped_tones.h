// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Stepped tones for reading a response through the drum. Each tone plays for one step, half a
// head-spacing delay at twice the drum speed (37.2 ms); every head delay at drum speeds 0.25, 1 and
// 2 is a whole number of steps, so whatever other heads and repeats add during a reading is a
// steady tone too. A tone is read in a 20 ms window from 12 ms into its step, after the coupling
// networks' onset has settled; tones that are multiples of 50 Hz are orthogonal over it.

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace trevaktest {

constexpr double kToneStep = 0.034 / 0.457 / 2;
constexpr double kToneSettle = 0.012;
constexpr double kToneWindow = 0.020;

// Index of the tone that plays at sample n.
inline int toneIndex(size_t n, double rate) {
    return static_cast<int>(double(n) / rate / kToneStep);
}

// Complex amplitude, against exp(i 2 pi f n / rate), of the component at f in y where tone t
// returns after `delay` seconds.
inline std::complex<double> toneReading(const std::vector<double>& y, double rate, double delay,
                                        int t, double f) {
    const size_t from = static_cast<size_t>((delay + t * kToneStep + kToneSettle) * rate);
    const size_t length = static_cast<size_t>(std::lround(kToneWindow * rate));
    std::complex<double> sum = 0;
    for (size_t n = from; n < from + length; ++n)
        sum += y[n] * std::polar(1.0, -2 * M_PI * f * double(n) / rate);
    return 2.0 * sum / double(length);
}

} // namespace trevaktest
