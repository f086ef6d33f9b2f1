// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/dense_product.h"

#include <atomic>
#include <immintrin.h>

namespace dk {

namespace {

// Lanes carry separate partial sums, and every lane performs exactly the scalar additions of its
// own sum, so both paths round like the scalar algorithm. Rows go four at a time: each block of x
// is loaded once for the four rows, and the four row sums are finished side by side (one lane per
// row), with the remaining columns added in order.

// Baseline: per row, `even` holds s0, s1 and `odd` holds s2, s3. R (1..4) rows; the lanes of
// missing rows stay zero and are not stored.
template <int R>
inline void rowsBaseline(const double* M, int cols, const double* x, double* y) {
    const double* a[R];
    for (int r = 0; r < R; ++r) a[r] = M + r * cols;
    __m128d even[4], odd[4];
    for (int r = 0; r < 4; ++r) even[r] = odd[r] = _mm_setzero_pd();
    int j = 0;
    for (; j + 4 <= cols; j += 4) {
        const __m128d lo = _mm_loadu_pd(x + j), hi = _mm_loadu_pd(x + j + 2);
        for (int r = 0; r < R; ++r) {
            even[r] = _mm_add_pd(even[r], _mm_mul_pd(_mm_loadu_pd(a[r] + j), lo));
            odd[r] = _mm_add_pd(odd[r], _mm_mul_pd(_mm_loadu_pd(a[r] + j + 2), hi));
        }
    }
    for (int r = 0; r < R; r += 2) {
        // (s0 + s1) of rows r and r + 1 side by side, then (s2 + s3), then their sum.
        const __m128d e = _mm_add_pd(_mm_unpacklo_pd(even[r], even[r + 1]),
                                     _mm_unpackhi_pd(even[r], even[r + 1]));
        const __m128d o =
            _mm_add_pd(_mm_unpacklo_pd(odd[r], odd[r + 1]), _mm_unpackhi_pd(odd[r], odd[r + 1]));
        __m128d h = _mm_add_pd(e, o);
        const bool pair = r + 1 < R;
        for (int k = j; k < cols; ++k)
            h = _mm_add_pd(h, _mm_mul_pd(_mm_set_pd(pair ? a[pair ? r + 1 : r][k] : 0.0, a[r][k]),
                                         _mm_set1_pd(x[k])));
        y[r] = _mm_cvtsd_f64(h);
        if (pair) y[r + 1] = _mm_cvtsd_f64(_mm_unpackhi_pd(h, h));
    }
}

// R (1..4) rows; the lanes of missing rows stay zero and are not stored.
template <int R>
[[gnu::target("avx")]] inline void rowsWide(const double* M, int cols, const double* x, double* y) {
    const double* a[R];
    for (int r = 0; r < R; ++r) a[r] = M + r * cols;
    __m256d s[4];
    for (int r = 0; r < 4; ++r) s[r] = _mm256_setzero_pd();
    int j = 0;
    for (; j + 4 <= cols; j += 4) {
        const __m256d xv = _mm256_loadu_pd(x + j);
        for (int r = 0; r < R; ++r)
            s[r] = _mm256_add_pd(s[r], _mm256_mul_pd(_mm256_loadu_pd(a[r] + j), xv));
    }
    // p01 = (s0+s1 of row 0, of row 1, s2+s3 of row 0, of row 1), p23 likewise for rows 2, 3.
    const __m256d p01 =
        _mm256_add_pd(_mm256_unpacklo_pd(s[0], s[1]), _mm256_unpackhi_pd(s[0], s[1]));
    const __m256d p23 =
        _mm256_add_pd(_mm256_unpacklo_pd(s[2], s[3]), _mm256_unpackhi_pd(s[2], s[3]));
    __m256d h = _mm256_add_pd(_mm256_permute2f128_pd(p01, p23, 0x20),
                              _mm256_permute2f128_pd(p01, p23, 0x31));
    for (int k = j; k < cols; ++k) {
        double col[4] = {0, 0, 0, 0};
        for (int r = 0; r < R; ++r) col[r] = a[r][k];
        h = _mm256_add_pd(h, _mm256_mul_pd(_mm256_loadu_pd(col), _mm256_broadcast_sd(x + k)));
    }
    if constexpr (R == 4) {
        _mm256_storeu_pd(y, h);
    } else {
        double out[4];
        _mm256_storeu_pd(out, h);
        for (int r = 0; r < R; ++r) y[r] = out[r];
    }
}

// V vectors of rows (2 V rows) of a column-major product, their sums in registers throughout.
template <int V>
inline void columnsBaseline(const double* M, int ld, int cols, const double* x, const double* base,
                            double* y) {
    __m128d acc[V];
#pragma GCC unroll 8
    for (int b = 0; b < V; ++b) acc[b] = base ? _mm_loadu_pd(base + 2 * b) : _mm_setzero_pd();
    for (int j = 0; j < cols; ++j, M += ld) {
        const __m128d xj = _mm_set1_pd(x[j]);
#pragma GCC unroll 8
        for (int b = 0; b < V; ++b)
            acc[b] = _mm_add_pd(acc[b], _mm_mul_pd(_mm_loadu_pd(M + 2 * b), xj));
    }
#pragma GCC unroll 8
    for (int b = 0; b < V; ++b) _mm_storeu_pd(y + 2 * b, acc[b]);
}

// V vectors of rows (4 V rows).
template <int V>
[[gnu::target("avx")]] inline void columnsWide(const double* M, int ld, int cols, const double* x,
                                               const double* base, double* y) {
    __m256d acc[V];
#pragma GCC unroll 8
    for (int b = 0; b < V; ++b) acc[b] = base ? _mm256_loadu_pd(base + 4 * b) : _mm256_setzero_pd();
    for (int j = 0; j < cols; ++j, M += ld) {
        const __m256d xj = _mm256_broadcast_sd(x + j);
#pragma GCC unroll 8
        for (int b = 0; b < V; ++b)
            acc[b] = _mm256_add_pd(acc[b], _mm256_mul_pd(_mm256_loadu_pd(M + 4 * b), xj));
    }
#pragma GCC unroll 8
    for (int b = 0; b < V; ++b) _mm256_storeu_pd(y + 4 * b, acc[b]);
}

// The passes as functions of their own, for the shapes that one pass covers.
template <int V>
void columnsBaselineFn(const double* M, int ld, int cols, const double* x, const double* base,
                       double* y) {
    columnsBaseline<V>(M, ld, cols, x, base, y);
}

template <int V>
[[gnu::target("avx")]] void columnsWideFn(const double* M, int ld, int cols, const double* x,
                                          const double* base, double* y) {
    columnsWide<V>(M, ld, cols, x, base, y);
}

// Indexed by ld / 4 - 1 for ld up to 16 (baseline) or 32 (wide).
constexpr ColumnKernel kBaselinePasses[4] = {&columnsBaselineFn<2>, &columnsBaselineFn<4>,
                                             &columnsBaselineFn<6>, &columnsBaselineFn<8>};
constexpr ColumnKernel kWidePasses[8] = {&columnsWideFn<1>, &columnsWideFn<2>, &columnsWideFn<3>,
                                         &columnsWideFn<4>, &columnsWideFn<5>, &columnsWideFn<6>,
                                         &columnsWideFn<7>, &columnsWideFn<8>};

using Product = void (*)(const double*, int, int, const double*, double*);
using ColumnOp = void (*)(const double*, int, int, const double*, const double*, double*);
using RowOp = void (*)(double*, const double*, double, int);

// The kernels of one path.
struct Kernels {
    Product product;
    ColumnOp columns;
    RowOp subtract;
};

constexpr Kernels kBaseline{detail::denseProductBaseline, detail::columnProductBaseline,
                            detail::subtractScaledBaseline};
constexpr Kernels kWide{detail::denseProductWide, detail::columnProductWide,
                        detail::subtractScaledWide};

const Kernels* kernelsFor(VectorPath path) {
    return path == VectorPath::wide && wideSupported() ? &kWide : &kBaseline;
}

std::atomic<const Kernels*>& kernels() {
    static std::atomic<const Kernels*> k{kernelsFor(VectorPath::wide)};
    return k;
}

} // namespace

namespace detail {

void denseProductBaseline(const double* M, int rows, int cols, const double* x, double* y) {
    int r = 0;
    for (; r + 4 <= rows; r += 4) rowsBaseline<4>(M + r * cols, cols, x, y + r);
    switch (rows - r) {
    case 1:
        rowsBaseline<1>(M + r * cols, cols, x, y + r);
        break;
    case 2:
        rowsBaseline<2>(M + r * cols, cols, x, y + r);
        break;
    case 3:
        rowsBaseline<3>(M + r * cols, cols, x, y + r);
        break;
    }
}

[[gnu::target("avx")]] void denseProductWide(const double* M, int rows, int cols, const double* x,
                                             double* y) {
    int r = 0;
    for (; r + 4 <= rows; r += 4) rowsWide<4>(M + r * cols, cols, x, y + r);
    switch (rows - r) {
    case 1:
        rowsWide<1>(M + r * cols, cols, x, y + r);
        break;
    case 2:
        rowsWide<2>(M + r * cols, cols, x, y + r);
        break;
    case 3:
        rowsWide<3>(M + r * cols, cols, x, y + r);
        break;
    }
}

// Passes of at most eight vectors, as many as the registers hold beside the column's operand, then
// one pass for the rows left.
void columnProductBaseline(const double* M, int ld, int cols, const double* x, const double* base,
                           double* y) {
    int r = 0;
    for (; r + 16 <= ld; r += 16)
        columnsBaseline<8>(M + r, ld, cols, x, base ? base + r : nullptr, y + r);
    if (r < ld)
        kBaselinePasses[(ld - r) / 4 - 1](M + r, ld, cols, x, base ? base + r : nullptr, y + r);
}

[[gnu::target("avx")]] void columnProductWide(const double* M, int ld, int cols, const double* x,
                                              const double* base, double* y) {
    int r = 0;
    for (; r + 32 <= ld; r += 32)
        columnsWide<8>(M + r, ld, cols, x, base ? base + r : nullptr, y + r);
    if (r < ld) kWidePasses[(ld - r) / 4 - 1](M + r, ld, cols, x, base ? base + r : nullptr, y + r);
}

void subtractScaledBaseline(double* y, const double* x, double f, int n) {
    const __m128d fv = _mm_set1_pd(f);
    int k = 0;
    for (; k + 2 <= n; k += 2)
        _mm_storeu_pd(y + k, _mm_sub_pd(_mm_loadu_pd(y + k), _mm_mul_pd(fv, _mm_loadu_pd(x + k))));
    for (; k < n; ++k) y[k] -= f * x[k];
}

[[gnu::target("avx")]] void subtractScaledWide(double* y, const double* x, double f, int n) {
    const __m256d fv = _mm256_set1_pd(f);
    int k = 0;
    for (; k + 4 <= n; k += 4)
        _mm256_storeu_pd(y + k, _mm256_sub_pd(_mm256_loadu_pd(y + k),
                                              _mm256_mul_pd(fv, _mm256_loadu_pd(x + k))));
    for (; k < n; ++k) y[k] -= f * x[k];
}

} // namespace detail

bool wideSupported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

VectorPath vectorPath() {
    return kernels().load(std::memory_order_relaxed) == &kWide ? VectorPath::wide
                                                               : VectorPath::baseline;
}

void setVectorPath(VectorPath path) {
    kernels().store(kernelsFor(path));
}

void denseProduct(const double* M, int rows, int cols, const double* x, double* y) {
    kernels().load(std::memory_order_relaxed)->product(M, rows, cols, x, y);
}

void columnProduct(const double* M, int ld, int cols, const double* x, const double* base,
                   double* y) {
    kernels().load(std::memory_order_relaxed)->columns(M, ld, cols, x, base, y);
}

ColumnKernel columnKernelFor(int ld) {
    if (kernels().load(std::memory_order_relaxed) == &kWide)
        return ld >= 4 && ld <= 32 ? kWidePasses[ld / 4 - 1] : detail::columnProductWide;
    return ld >= 4 && ld <= 16 ? kBaselinePasses[ld / 4 - 1] : detail::columnProductBaseline;
}

void subtractScaled(double* y, const double* x, double f, int n) {
    kernels().load(std::memory_order_relaxed)->subtract(y, x, f, n);
}

} // namespace dk
