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

// The same elimination split in two, so that one factorisation serves several right-hand sides:
// the multipliers are kept below the diagonal, whole rows are exchanged, and the diagonal keeps
// the reciprocal of each pivot. The solve applies the row exchanges to b first, then the
// multipliers column by column, then back substitution, multiplying by the stored reciprocals:
// a chain of divisions would set the pace of every Newton step that reuses the factors.
template <class Size>
inline bool luFactorCore(Size size, double* A, int* piv) {
    const int n = size;
#pragma GCC unroll 16
    for (int j = 0; j < n; ++j) {
        double* rowJ = A + j * n;
        int p = j;
        double best = std::fabs(rowJ[j]);
#pragma GCC unroll 16
        for (int r = j + 1; r < n; ++r) {
            const double m = std::fabs(A[r * n + j]);
            if (m > best) {
                best = m;
                p = r;
            }
        }
        if (best < kPivotFloor) return false;
        piv[j] = p;
        if (p != j) {
            double* rowP = A + p * n;
#pragma GCC unroll 16
            for (int k = 0; k < n; ++k) std::swap(rowJ[k], rowP[k]);
        }
        const double inv = 1.0 / rowJ[j];
#pragma GCC unroll 16
        for (int r = j + 1; r < n; ++r) {
            double* rowR = A + r * n;
            const double l = rowR[j] * inv;
            rowR[j] = l;
            if (l == 0.0) continue;
#pragma GCC unroll 16
            for (int k = j + 1; k < n; ++k) rowR[k] -= l * rowJ[k];
        }
        rowJ[j] = inv;
    }
    return true;
}

template <class Size>
inline void luSolveCore(Size size, const double* LU, const int* piv, double* b) {
    const int n = size;
#pragma GCC unroll 16
    for (int j = 0; j < n; ++j)
        if (piv[j] != j) std::swap(b[j], b[piv[j]]);
#pragma GCC unroll 16
    for (int j = 0; j < n - 1; ++j) {
#pragma GCC unroll 16
        for (int r = j + 1; r < n; ++r) b[r] -= LU[r * n + j] * b[j];
    }
#pragma GCC unroll 16
    for (int j = n - 1; j >= 0; --j) {
        const double* rowJ = LU + j * n;
        double s = b[j];
#pragma GCC unroll 16
        for (int k = j + 1; k < n; ++k) s -= rowJ[k] * b[k];
        b[j] = s * rowJ[j];
    }
}

} // namespace dk::detail
