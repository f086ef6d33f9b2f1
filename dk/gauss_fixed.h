// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One body for the small dense solve, instantiated either with a run-time size (int) or with a
// compile-time size (std::integral_constant). Sharing the body guarantees that the fixed-size
// routines perform exactly the general routine's operations in the same order, so their results
// are bit-identical; with a constant size the compiler unrolls every loop completely. The library
// is built with -ffp-contract=off so that no instantiation fuses a multiply and an add.

#include "dk/kernels.h"

#include <cmath>
#include <utility>

namespace dk::detail {

template <class Size>
inline bool gaussCore(Size size, double* A, double* b) {
    const int n = size;
#pragma GCC unroll 16
    for (int j = 0; j < n; ++j) {
        double* rowJ = A + j * n;
        int piv = j;
        double best = std::fabs(rowJ[j]);
#pragma GCC unroll 16
        for (int r = j + 1; r < n; ++r) {
            const double m = std::fabs(A[r * n + j]);
            if (m > best) {
                best = m;
                piv = r;
            }
        }
        if (best < kPivotFloor) return false;
        if (piv != j) {
            double* rowP = A + piv * n;
#pragma GCC unroll 16
            for (int k = j; k < n; ++k) std::swap(rowJ[k], rowP[k]);
            std::swap(b[j], b[piv]);
        }
        if (j < n - 1) {
            const double inv = 1.0 / rowJ[j];
#pragma GCC unroll 16
            for (int r = j + 1; r < n; ++r) {
                double* rowR = A + r * n;
                const double l = rowR[j] * inv;
                if (l == 0.0) continue;
#pragma GCC unroll 16
                for (int k = j + 1; k < n; ++k) rowR[k] -= l * rowJ[k];
                b[r] -= l * b[j];
            }
        }
    }
    // Back substitution divides by the pivot instead of multiplying by its reciprocal: one
    // rounding fewer on the solution.
#pragma GCC unroll 16
    for (int j = n - 1; j >= 0; --j) {
        const double* rowJ = A + j * n;
        double s = b[j];
#pragma GCC unroll 16
        for (int k = j + 1; k < n; ++k) s -= rowJ[k] * b[k];
        b[j] = s / rowJ[j];
    }
    return true;
}

} // namespace dk::detail
