// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/tube_tables.h"

#include <cmath>

namespace b15 {

namespace {

// Coefficients of the Hermite cubic through (0, v0) and (1, v1) with slopes hs0 and hs1 per cell:
// v0 + t (hs0 + t (c2 + t c3)).
void appendCell(std::vector<double>& cell, double v0, double v1, double hs0, double hs1) {
    cell.push_back(v0);
    cell.push_back(hs0);
    cell.push_back(3 * (v1 - v0) - (2 * hs0 + hs1));
    cell.push_back(2 * (v0 - v1) + (hs0 + hs1));
}

// Samples f(x_i) and f'(x_i), then the cells.
template <class F, class DF>
Tab1 makeTable(double x0, double perUnit, int n, F f, DF df) {
    Tab1 t;
    t.x0 = x0;
    t.perUnit = perUnit;
    t.n = n;
    t.last = n - 1;
    t.value.resize(n);
    t.slope.resize(n);
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i / perUnit;
        t.value[i] = f(x);
        t.slope[i] = df(x);
    }
    const double h = 1.0 / perUnit;
    t.cell.reserve(4 * static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i)
        appendCell(t.cell, t.value[i], t.value[i + 1], h * t.slope[i], h * t.slope[i + 1]);
    return t;
}

// softplus(x)^k with d = ln(1 + e^x); the derivative is k * sigmoid(x) * softplus(x)^(k - 1).
Tab1 makeSoftplusPower(double x0, double perUnit, int n, double k) {
    auto d = [](double x) { return std::log(1.0 + std::exp(x)); };
    return makeTable(
        x0, perUnit, n, [&](double x) { return d(x) * std::pow(d(x), k - 1.0); },
        [&](double x) {
            const double c = std::exp(x);
            return c / (c + 1.0) * (std::pow(d(x), k - 1.0) * k);
        });
}

PowTab makePow(double k) {
    PowTab p;
    p.k = k;
    const double h = 1.0 / PowTab::kCells;
    auto f = [k](double m) { return std::pow(m, k); };
    auto df = [k](double m) { return k * std::pow(m, k - 1); };
    p.cell.reserve(4 * PowTab::kCells);
    for (int i = 0; i < PowTab::kCells; ++i) {
        const double m0 = 1 + i * h, m1 = 1 + (i + 1) * h;
        appendCell(p.cell, f(m0), f(m1), h * df(m0), h * df(m1));
    }
    for (int e = -PowTab::kSpan; e <= PowTab::kSpan; ++e) p.scale.push_back(std::exp2(k * e));
    return p;
}

} // namespace

double PowTab::slowPow(double x) const {
    return std::pow(x, k);
}

const Tab1& tabGrid() {
    static const Tab1 t = makeSoftplusPower(-30.0, 32.0, 2081, 1.314);
    return t;
}

const Tab1& tabPhi126() {
    static const Tab1 t = makeSoftplusPower(-40.0, 32.0, 2401, 1.26);
    return t;
}

// ln(1 + e^x) through log1p, so that the samples keep their precision where e^x is tiny.
const Tab1& tabSoftplus() {
    static const Tab1 t = makeTable(
        -40.0, 32.0, 2401, [](double x) { return std::log1p(std::exp(x)); },
        [](double x) { return 1.0 / (1.0 + std::exp(-x)); });
    return t;
}

const PowTab& tabPow135() {
    static const PowTab p = makePow(1.35);
    return p;
}

} // namespace b15
