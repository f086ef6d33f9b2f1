// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Engines initialised once per host rate and setting and copied for each test (init simulates a
// 4 s warm-up; copies are cheap and independent).

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core.h"

namespace trevaktest {

inline trevak::Setting echoDryOnly() {
    trevak::Setting s;
    s.mode = 0;
    for (int k = 0; k < 4; ++k) s.play[k] = s.feed[k] = false;
    return s;
}

// A copy of an engine initialised at `rate` with `s` (50 Hz, 200 mV full scale, varispeed 1).
inline trevak::Core engineAt(double rate, const trevak::Setting& s = trevak::Setting()) {
    static std::map<std::tuple<double, double, double, double, double, double, double, unsigned, int>,
                    trevak::Core>
        cache;
    int buttons = 0;
    for (int k = 0; k < 4; ++k) buttons |= (s.play[k] << k) | (s.feed[k] << (k + 4));
    const auto key = std::make_tuple(rate, s.input, s.swell, s.volume, s.bass, s.treble, s.dry,
                                     s.mode, buttons);
    auto it = cache.find(key);
    if (it == cache.end()) {
        trevak::Core c;
        c.init(rate, s, 50, 0.2, 1.0);
        it = cache.emplace(key, std::move(c)).first;
    }
    return it->second;
}

// Amplitude of the component at f (Hz, sampled at rate) of x[from..to), by least squares against
// a sine and a cosine over a whole number of periods.
inline double amplitudeAt(const std::vector<double>& x, size_t from, size_t to, double f,
                          double rate) {
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t n = from; n < to; ++n) {
        const double w = 2 * M_PI * f * double(n) / rate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x[n] * s;
        xc += x[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    return std::hypot(a, b);
}

} // namespace trevaktest
