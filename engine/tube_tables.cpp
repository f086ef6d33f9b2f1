// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/tube_tables.h"

#include <cmath>

namespace b15 {

void Tab1::eval(double x, double& y, double& dy) const {
    const double u = (x - x0) * perUnit;
    // Same cell choice as truncating u toward zero and clamping to 0 .. n - 2, but without
    // converting an out-of-range (or NaN) double to int.
    int i = 0;
    if (u >= n - 1)
        i = n - 2;
    else if (u >= 0)
        i = static_cast<int>(u);
    const double t = u - i;
    const double h = 1.0 / perUnit;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double v0 = value[i], v1 = value[i + 1];
    const double s0 = slope[i], s1 = slope[i + 1];
    y = (2 * t3 - 3 * t2 + 1) * v0 + (t3 - 2 * t2 + t) * h * s0 + (3 * t2 - 2 * t3) * v1 +
        (t3 - t2) * h * s1;
    dy = perUnit *
         ((6 * t2 - 6 * t) * (v0 - v1) + h * s0 * (3 * t2 - 4 * t + 1) + h * s1 * (3 * t2 - 2 * t));
}

namespace {

// softplus(x)^k with d = ln(1 + e^x); the derivative is k * sigmoid(x) * softplus(x)^(k - 1).
Tab1 makeSoftplusPower(double x0, double perUnit, int n, double k) {
    Tab1 t;
    t.x0 = x0;
    t.perUnit = perUnit;
    t.n = n;
    t.value.resize(n);
    t.slope.resize(n);
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i / perUnit;
        const double c = std::exp(x);
        const double d = std::log(1.0 + c);
        const double dk1 = std::pow(d, k - 1.0);
        t.value[i] = d * dk1;
        t.slope[i] = c / (c + 1.0) * (dk1 * k);
    }
    return t;
}

} // namespace

const Tab1& tabGrid() {
    static const Tab1 t = makeSoftplusPower(-30.0, 32.0, 2081, 1.314);
    return t;
}

const Tab1& tabPhi126() {
    static const Tab1 t = makeSoftplusPower(-40.0, 32.0, 2401, 1.26);
    return t;
}

} // namespace b15
