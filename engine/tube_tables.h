// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Tabulated shape functions of the triode laws: softplus(x)^k and its derivative on a uniform grid,
// read back by cubic Hermite interpolation. A table lookup replaces a logarithm, an exponential and
// a power in the region where the tubes spend most of their time.

#include <vector>

namespace b15 {

// A uniformly sampled function with its derivative: sample i sits at x0 + i / perUnit.
struct Tab1 {
    double x0 = 0;
    double perUnit = 1; // samples per unit of x
    int n = 0;          // number of samples (at least 2)
    std::vector<double> value;
    std::vector<double> slope;

    // Cubic Hermite interpolation of the function (y) and of its derivative (dy). Pure; callers
    // stay inside [x0, x0 + (n - 1) / perUnit], beyond it the end cubic is extrapolated.
    void eval(double x, double& y, double& dy) const;
};

// softplus(x)^1.314 on -30..35 (grid current law). Built on first use, kept until exit.
const Tab1& tabGrid();
// softplus(x)^1.26 on -40..35 (ECC83 plate current law). Built on first use, kept until exit.
const Tab1& tabPhi126();

} // namespace b15
