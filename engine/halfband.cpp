// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/halfband.h"

#include <cmath>
#include <numbers>

namespace trevak {

namespace {

// Elliptic half-band design of order 17 with transition bandwidth 0.04 (of the higher rate):
// selectivity k = tan^2((1 - 2 * 0.04) pi / 4), its elliptic nome q and q^(1/4).
constexpr double kSel = 0.7772513424004509;
constexpr double kNome = 0.057658850681336145;
constexpr double kNomeQuarter = 0.4900230344434517;
constexpr int kOrder = 17;
constexpr int kCoefs = 8;

// Terms of the theta-function series fall off like q^(m^2); a term at or below 1e-100 ends a sum.
constexpr double kTermFloor = 1e-100;

double thetaNumerator(int i) {
    double sum = 0.0;
    for (int m = 0;; ++m) {
        const double sign = (m % 2) ? -1.0 : 1.0;
        const double term = sign * std::pow(kNome, double(m) * (m + 1)) *
                            std::sin((2 * m + 1) * i * std::numbers::pi / kOrder);
        sum += term;
        if (std::fabs(term) <= kTermFloor) return sum;
    }
}

double thetaDenominator(int i) {
    double sum = 0.0;
    for (int m = 1;; ++m) {
        const double sign = (m % 2) ? -1.0 : 1.0;
        const double term = sign * std::pow(kNome, double(m) * m) *
                            std::cos(2.0 * m * i * std::numbers::pi / kOrder);
        sum += term;
        if (std::fabs(term) <= kTermFloor) return sum;
    }
}

HBCoef design() {
    HBCoef h;
    h.c.resize(kCoefs);
    for (int i = 1; i <= kCoefs; ++i) {
        const double w = thetaNumerator(i) * kNomeQuarter / (thetaDenominator(i) + 0.5);
        const double ww = w * w;
        const double x = std::sqrt((1.0 - kSel * ww) * (1.0 - ww / kSel)) / (1.0 + ww);
        h.c[i - 1] = (1.0 - x) / (1.0 + x);
    }
    return h;
}

// First-order allpass (c + z^-1) / (1 + c z^-1); st[0] previous input, st[1] previous output.
inline double allpass(double* st, double c, double x) {
    const double y = c * (x - st[1]) + st[0];
    st[0] = x;
    st[1] = y;
    return y;
}

// Four sections in series with coefficients c[0], c[2], c[4], c[6] (pass c + 1 for chain B).
inline double chain(double* st, const double* c, double x) {
    x = allpass(st + 0, c[0], x);
    x = allpass(st + 2, c[2], x);
    x = allpass(st + 4, c[4], x);
    return allpass(st + 6, c[6], x);
}

} // namespace

const HBCoef& hbCoef() {
    static const HBCoef h = design();
    return h;
}

double hbPairDelay() {
    double d = 0.0;
    for (double c : hbCoef().c) d += (1.0 - c) / (1.0 + c);
    return d;
}

void Up2::run(double x, double& y0, double& y1) {
    y0 = chain(s, c_, x);
    y1 = chain(s + 8, c_ + 1, x);
}

double Down2::run(double a, double b) {
    return 0.5 * (chain(s, c_, b) + chain(s + 8, c_ + 1, a));
}

} // namespace trevak
