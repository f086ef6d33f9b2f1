// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Dense numeric kernels of the circuit solver: in-place inversion, the small linear solve of the
// per-sample Newton iteration, and their complex counterparts for small-signal analysis.

#include "dk/mat.h"

#include <complex>
#include <vector>

namespace dk {

// Pivots whose magnitude falls below this count as zero: the matrix is treated as singular.
inline constexpr double kPivotFloor = 1e-300;

// Replaces the n x n matrix m (n = m.r, row stride m.c) by its inverse: Gauss-Jordan elimination
// with partial pivoting (the first of equally large candidates wins). Returns false when a pivot
// falls below kPivotFloor; m's contents are then undefined.
bool invert(Mat& m);

// invert with the caller's scratch matrix: allocates nothing once m has held n x n values and
// work n x (n + 1). Same result as invert.
bool invertWith(Mat& m, Mat& work);

// Solves A x = b in place (x returned in b, A destroyed); A is n x n row-major. Gaussian
// elimination with partial pivoting and back substitution. Sizes 1..16 run routines whose size is
// fixed at compile time; their results are bit-identical to gaussSolveGeneral's. Allocates
// nothing; false when a pivot falls below kPivotFloor.
bool gaussSolve(int n, double* A, double* b);

// The same algorithm as a loop over a run-time size, for any n.
bool gaussSolveGeneral(int n, double* A, double* b);

// The small solve in two parts, so that one factorisation serves several right-hand sides:
// luFactor replaces A by its factors (the elimination of gaussSolve, with the multipliers below the
// diagonal and the pivots' reciprocals on it) and fills piv (n row exchanges); false, as
// gaussSolve, when a pivot falls below kPivotFloor. luSolve then solves A x = b in place,
// multiplying by the reciprocals where gaussSolve divides (one rounding more per unknown, no chain
// of divisions). Sizes 1..16 run fixed-size routines, from 5 on with four-double vectors where the
// dense product takes its wide path (same bits either way); nothing allocates.
bool luFactor(int n, double* A, int* piv);
void luSolve(int n, const double* LU, const int* piv, double* b);

// luFactor and luSolve for one size, chosen once on the path in force, for callers that repeat
// them on that size (n is still passed; the fixed-size routines ignore it).
struct LuKernels {
    bool (*factor)(int n, double* A, int* piv);
    void (*solve)(int n, const double* LU, const int* piv, double* b);
};
LuKernels luKernelsFor(int n);

using Cplx = std::complex<double>;

// Dense row-major complex matrix, element (i, j) at a[i * c + j].
struct CMat {
    int r = 0;
    int c = 0;
    std::vector<Cplx> a;

    CMat() = default;
    CMat(int rows, int cols) : r(rows), c(cols), a(static_cast<size_t>(rows) * cols) {}

    Cplx& operator()(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
    const Cplx& operator()(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
};

// Complex Gauss-Jordan inversion of the square matrix m, pivoting on |z| = hypot(re, im). There
// is no pivot floor: a zero pivot yields infinities or NaNs instead of a failure.
void invertC(CMat& m);

// Complex Gaussian elimination with back substitution: A x = b, x returned in b, A destroyed.
// Same pivoting as invertC, no pivot floor.
void gaussSolveC(int n, Cplx* A, Cplx* b);

} // namespace dk
