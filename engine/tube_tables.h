// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Tabulated shape functions of the triode laws: softplus(x)^k and its derivative on a uniform grid,
// read back by cubic Hermite interpolation, and x^k for any positive x. Table lookups replace the
// logarithms, exponentials and powers of the laws in the region where the tubes spend their time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace b15 {

// A uniformly sampled function with its derivative: sample i sits at x0 + i / perUnit.
struct Tab1 {
    double x0 = 0;
    double perUnit = 1; // samples per unit of x
    int n = 0;          // number of samples (at least 2)
    double last = 0;    // n - 1 as a double, the position of the last sample
    std::vector<double> value;
    std::vector<double> slope;
    // The Hermite cubic of cell i (between samples i and i + 1) in powers of t = position within
    // the cell, cell[4 i + m] the coefficient of t^m: the same cubic, evaluated by Horner's rule.
    std::vector<double> cell;

    // Cubic Hermite interpolation of the function (y) and of its derivative (dy). Pure; callers
    // stay inside [x0, x0 + (n - 1) / perUnit], beyond it the end cubic is extrapolated.
    void eval(double x, double& y, double& dy) const {
        const double u = (x - x0) * perUnit;
        // Same cell choice as truncating u toward zero and clamping to 0 .. n - 2, but without
        // converting an out-of-range (or NaN) double to int.
        int i = 0;
        if (u >= last)
            i = n - 2;
        else if (u >= 0)
            i = static_cast<int>(u);
        const double t = u - i;
        const double* c = cell.data() + 4 * static_cast<std::size_t>(i);
        y = c[0] + t * (c[1] + t * (c[2] + t * c[3]));
        dy = perUnit * (c[1] + t * (2 * c[2] + t * (3 * c[3])));
    }
};

// softplus(x)^1.314 on -30..35 (grid current law). Built on first use, kept until exit.
const Tab1& tabGrid();
// softplus(x)^1.26 on -40..35 (ECC83 plate current law). Built on first use, kept until exit.
const Tab1& tabPhi126();
// softplus(x) on -40..35, its slope the sigmoid (ECC82 plate current law). Built on first use.
const Tab1& tabSoftplus();

// x^k for positive x from x = m 2^e (m in [1, 2)): m^k by Hermite cubics on a uniform grid and
// 2^(k e) from a list, for the binary exponents e within +-kSpan; other x (subnormal, huge, not
// finite) go to std::pow. Relative error below 1e-12.
struct PowTab {
    static constexpr int kSpan = 256;
    static constexpr int kCells = 256;
    double k = 1;
    std::vector<double> cell;  // m^k on [1, 2): kCells cubics in powers of t, as in Tab1
    std::vector<double> scale; // 2^(k e) for e = -kSpan .. kSpan

    double eval(double x) const {
        const uint64_t bits = std::bit_cast<uint64_t>(x);
        const int e = static_cast<int>(bits >> 52) - 1023; // x > 0: no sign bit
        if (e < -kSpan || e > kSpan) return slowPow(x);
        const double m =
            std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
        const double u = (m - 1) * kCells;
        const int i = static_cast<int>(u);
        const double t = u - i;
        const double* c = cell.data() + 4 * static_cast<std::size_t>(i);
        return (c[0] + t * (c[1] + t * (c[2] + t * c[3]))) *
               scale[static_cast<std::size_t>(e + kSpan)];
    }

  private:
    double slowPow(double x) const;
};

// x^1.35 (ECC82 plate current law). Built on first use, kept until exit.
const PowTab& tabPow135();

} // namespace b15
