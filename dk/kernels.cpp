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

using FixedFactor = bool (*)(double*, int*);
using FixedLuSolve = void (*)(const double*, const int*, double*);

template <int N>
bool factorFixed(double* A, int* piv) {
    return detail::luFactorCore(std::integral_constant<int, N>{}, A, piv);
}

template <int N>
void luSolveFixed(const double* LU, const int* piv, double* b) {
    detail::luSolveCore(std::integral_constant<int, N>{}, LU, piv, b);
}

template <int... N>
constexpr std::array<FixedFactor, sizeof...(N)> factorTable(std::integer_sequence<int, N...>) {
    return {&factorFixed<N + 1>...};
}

template <int... N>
constexpr std::array<FixedLuSolve, sizeof...(N)> luSolveTable(std::integer_sequence<int, N...>) {
    return {&luSolveFixed<N + 1>...};
}

constexpr auto kFixedFactors = factorTable(std::make_integer_sequence<int, 16>{});
constexpr auto kFixedLuSolves = luSolveTable(std::make_integer_sequence<int, 16>{});

// The same bodies compiled for four-double vectors, for the sizes where whole rows fill them. Each
// element still sees exactly the scalar operations (no fused multiply-add), so both give the same
// bits; the wide path is taken only where the dense product takes it.
template <int N>
[[gnu::target("avx")]] bool factorFixedWide(double* A, int* piv) {
    return detail::luFactorCore(std::integral_constant<int, N>{}, A, piv);
}

template <int N>
[[gnu::target("avx")]] void luSolveFixedWide(const double* LU, const int* piv, double* b) {
    detail::luSolveCore(std::integral_constant<int, N>{}, LU, piv, b);
}

constexpr int kWideFrom = 5;
constexpr std::array<FixedFactor, 12> kWideFactors{
    &factorFixedWide<5>,  &factorFixedWide<6>,  &factorFixedWide<7>,  &factorFixedWide<8>,
    &factorFixedWide<9>,  &factorFixedWide<10>, &factorFixedWide<11>, &factorFixedWide<12>,
    &factorFixedWide<13>, &factorFixedWide<14>, &factorFixedWide<15>, &factorFixedWide<16>};
constexpr std::array<FixedLuSolve, 12> kWideLuSolves{
    &luSolveFixedWide<5>,  &luSolveFixedWide<6>,  &luSolveFixedWide<7>,  &luSolveFixedWide<8>,
    &luSolveFixedWide<9>,  &luSolveFixedWide<10>, &luSolveFixedWide<11>, &luSolveFixedWide<12>,
    &luSolveFixedWide<13>, &luSolveFixedWide<14>, &luSolveFixedWide<15>, &luSolveFixedWide<16>};

bool wideSize(int n) {
    return n >= kWideFrom && n <= 16 && vectorPath() == VectorPath::wide;
}

} // namespace

bool luFactor(int n, double* A, int* piv) {
    if (n <= 0) return true;
    if (wideSize(n)) return kWideFactors[n - kWideFrom](A, piv);
    if (n <= static_cast<int>(kFixedFactors.size())) return kFixedFactors[n - 1](A, piv);
    return detail::luFactorCore(n, A, piv);
}

void luSolve(int n, const double* LU, const int* piv, double* b) {
    if (n <= 0) return;
    if (wideSize(n)) return kWideLuSolves[n - kWideFrom](LU, piv, b);
    if (n <= static_cast<int>(kFixedLuSolves.size())) return kFixedLuSolves[n - 1](LU, piv, b);
    detail::luSolveCore(n, LU, piv, b);
}

} // namespace dk
