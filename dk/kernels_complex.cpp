// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/kernels.h"

#include <cmath>
#include <utility>

namespace dk {

namespace {

// Pivot magnitude is hypot(re, im), so squaring large or tiny parts cannot overflow or underflow
// before the root.
double mag(const Cplx& z) {
    return std::hypot(z.real(), z.imag());
}

// Row with the largest magnitude in column j among rows j..n-1 (first wins on ties).
int pivotRow(const Cplx* a, int n, int j) {
    // Only a strictly larger magnitude replaces the candidate, so ties keep the earlier row; a NaN
    // magnitude never wins. With magnitudes 2, 3, 3 in rows j..j+2 the result is j + 1.
    int piv = j;
    double best = mag(a[j * n + j]);
    for (int r = j + 1; r < n; ++r) {
        const double m = mag(a[r * n + j]);
        if (m > best) {
            best = m;
            piv = r;
        }
    }
    return piv;
}

} // namespace

void invertC(CMat& m) {
    const int n = m.r;
    // An empty or non-square m ends as an empty 0 x 0 matrix.
    if (n <= 0 || m.c != n) {
        m = CMat();
        return;
    }
    // B starts as the identity and receives every row operation applied to m, so when m has become
    // the identity B holds the inverse.
    CMat B(n, n);
    for (int i = 0; i < n; ++i) B(i, i) = 1.0;
    Cplx* a = m.a.data();
    Cplx* bm = B.a.data();
    for (int j = 0; j < n; ++j) {
        const int piv = pivotRow(a, n, j);
        if (piv != j) {
            for (int k = 0; k < n; ++k) {
                std::swap(a[j * n + k], a[piv * n + k]);
                std::swap(bm[j * n + k], bm[piv * n + k]);
            }
        }
        Cplx* aj = a + j * n;
        Cplx* bj = bm + j * n;
        const Cplx inv = 1.0 / aj[j];
        for (int k = 0; k < n; ++k) {
            aj[k] *= inv;
            bj[k] *= inv;
        }
        for (int l = 0; l < n; ++l) {
            if (l == j) continue;
            Cplx* al = a + l * n;
            Cplx* bl = bm + l * n;
            const Cplx f = al[j];
            // A zero factor leaves row l unchanged; a NaN factor compares unequal and is still
            // applied.
            if (f == Cplx(0.0, 0.0)) continue;
            for (int k = 0; k < n; ++k) {
                al[k] -= f * aj[k];
                bl[k] -= f * bj[k];
            }
        }
    }
    // The reduced matrix is discarded and m takes B's storage.
    m = std::move(B);
}

void gaussSolveC(int n, Cplx* A, Cplx* b) {
    for (int j = 0; j < n; ++j) {
        const int piv = pivotRow(A, n, j);
        Cplx* rowJ = A + j * n;
        if (piv != j) {
            Cplx* rowP = A + piv * n;
            for (int k = j; k < n; ++k) std::swap(rowJ[k], rowP[k]);
            std::swap(b[j], b[piv]);
        }
        // The last column has no rows below it, so no reciprocal is formed.
        if (j == n - 1) break;
        const Cplx inv = 1.0 / rowJ[j];
        for (int r = j + 1; r < n; ++r) {
            Cplx* rowR = A + r * n;
            const Cplx l = rowR[j] * inv;
            if (l == Cplx(0.0, 0.0)) continue;
            for (int k = j + 1; k < n; ++k) rowR[k] -= l * rowJ[k];
            b[r] -= l * b[j];
        }
    }
    for (int j = n - 1; j >= 0; --j) {
        const Cplx* rowJ = A + j * n;
        Cplx s = b[j];
        for (int k = j + 1; k < n; ++k) s -= rowJ[k] * b[k];
        b[j] = s / rowJ[j];
    }
}

} // namespace dk
