// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/kernels.h"

#include "dk/dense_product.h"
#include "dk/gauss_fixed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace dk {

bool invertWith(Mat& m, Mat& work) {
    const int n = m.r;
    if (n <= 0) {
        m.r = m.c = 0;
        m.a.clear();
        return true;
    }
    if (m.c < n || m.a.size() < static_cast<size_t>(n) * m.c) return false;

    // Work on a compact n x n copy so that the input's row stride no longer matters; m becomes
    // the identity beside it. One more row of work records, for each row position, the original
    // row now there (the one whose unit column its row of m started with).
    const size_t nn = static_cast<size_t>(n) * n;
    work.r = work.c = n;
    work.a.resize(nn + n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            work.a[static_cast<size_t>(i) * n + j] = m.a[static_cast<size_t>(i) * m.c + j];
    m.r = m.c = n;
    m.a.assign(nn, 0.0);
    for (int i = 0; i < n; ++i) m.a[static_cast<size_t>(i) * n + i] = 1.0;
    double* a = work.a.data();
    double* bm = m.a.data();
    double* origin = a + nn;
    for (int r = 0; r < n; ++r) origin[r] = r;
    int lo = n, hi = -1; // columns of m that may hold nonzeros in a pivot row

    for (int j = 0; j < n; ++j) {
        int piv = j;
        double best = std::fabs(a[j * n + j]);
        for (int r = j + 1; r < n; ++r) {
            const double mag = std::fabs(a[r * n + j]);
            if (mag > best) {
                best = mag;
                piv = r;
            }
        }
        if (best < kPivotFloor) return false;
        if (piv != j) {
            for (int k = 0; k < n; ++k) {
                std::swap(a[j * n + k], a[piv * n + k]);
                std::swap(bm[j * n + k], bm[piv * n + k]);
            }
            std::swap(origin[j], origin[piv]);
        }
        // m's rows are combinations of the rows chosen as pivots so far: outside the columns
        // lo..hi of their original positions they hold exact zeros, which the operations below
        // would leave unchanged. A's columns before j are never read again. Both are skipped.
        lo = std::min(lo, static_cast<int>(origin[j]));
        hi = std::max(hi, static_cast<int>(origin[j]));
        double* aj = a + j * n;
        double* bj = bm + j * n;
        const double inv = 1.0 / aj[j];
        for (int k = j; k < n; ++k) aj[k] *= inv;
        for (int k = lo; k <= hi; ++k) bj[k] *= inv;
        for (int l = 0; l < n; ++l) {
            if (l == j) continue;
            double* al = a + l * n;
            double* bl = bm + l * n;
            const double f = al[j];
            if (f == 0.0) continue; // a NaN compares unequal and is eliminated like any value
            subtractScaled(al + j, aj + j, f, n - j);
            subtractScaled(bl + lo, bj + lo, f, hi - lo + 1);
        }
    }
    work.a.resize(nn);
    return true;
}

bool invert(Mat& m) {
    Mat work;
    return invertWith(m, work);
}

bool gaussSolveGeneral(int n, double* A, double* b) {
    if (n <= 0) return true;
    return detail::gaussCore(n, A, b);
}

namespace {

using FixedSolve = bool (*)(double*, double*);

template <int N>
bool gaussFixed(double* A, double* b) {
    return detail::gaussCore(std::integral_constant<int, N>{}, A, b);
}

template <int... N>
constexpr std::array<FixedSolve, sizeof...(N)> fixedTable(std::integer_sequence<int, N...>) {
    return {&gaussFixed<N + 1>...};
}

// gaussFixed<1> .. gaussFixed<16>, indexed by size - 1.
constexpr auto kFixedSolves = fixedTable(std::make_integer_sequence<int, 16>{});

} // namespace

bool gaussSolve(int n, double* A, double* b) {
    if (n >= 1 && n <= static_cast<int>(kFixedSolves.size())) return kFixedSolves[n - 1](A, b);
    return gaussSolveGeneral(n, A, b);
}

namespace {

template <int N>
bool factorFixed(int, double* A, int* piv) {
    return detail::luFactorCore(std::integral_constant<int, N>{}, A, piv);
}

template <int N>
void luSolveFixed(int, const double* LU, const int* piv, double* b) {
    detail::luSolveCore(std::integral_constant<int, N>{}, LU, piv, b);
}

// The same bodies compiled for four-double vectors, for the sizes where whole rows fill them. Each
// element still sees exactly the scalar operations (no fused multiply-add), so both give the same
// bits; the wide path is taken only where the dense product takes it.
template <int N>
[[gnu::target("avx")]] bool factorFixedWide(int, double* A, int* piv) {
    return detail::luFactorCore(std::integral_constant<int, N>{}, A, piv);
}

template <int N>
[[gnu::target("avx")]] void luSolveFixedWide(int, const double* LU, const int* piv, double* b) {
    detail::luSolveCore(std::integral_constant<int, N>{}, LU, piv, b);
}

bool factorGeneral(int n, double* A, int* piv) {
    return n <= 0 || detail::luFactorCore(n, A, piv);
}

void luSolveGeneral(int n, const double* LU, const int* piv, double* b) {
    if (n > 0) detail::luSolveCore(n, LU, piv, b);
}

template <int... N>
constexpr std::array<LuKernels, sizeof...(N)> luFixedTable(std::integer_sequence<int, N...>) {
    return {LuKernels{&factorFixed<N + 1>, &luSolveFixed<N + 1>}...};
}

template <int... N>
constexpr std::array<LuKernels, sizeof...(N)> luWideTable(std::integer_sequence<int, N...>) {
    return {LuKernels{&factorFixedWide<N + 5>, &luSolveFixedWide<N + 5>}...};
}

// Sizes 1..16, and 5..16 on the wide path.
constexpr auto kFixedLu = luFixedTable(std::make_integer_sequence<int, 16>{});
constexpr auto kWideLu = luWideTable(std::make_integer_sequence<int, 12>{});
constexpr int kWideFrom = 5;

} // namespace

LuKernels luKernelsFor(int n) {
    if (n >= kWideFrom && n <= 16 && vectorPath() == VectorPath::wide)
        return kWideLu[n - kWideFrom];
    if (n >= 1 && n <= 16) return kFixedLu[n - 1];
    return {&factorGeneral, &luSolveGeneral};
}

bool luFactor(int n, double* A, int* piv) {
    return luKernelsFor(n).factor(n, A, piv);
}

void luSolve(int n, const double* LU, const int* piv, double* b) {
    luKernelsFor(n).solve(n, LU, piv, b);
}

} // namespace dk
