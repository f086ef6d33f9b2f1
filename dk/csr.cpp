// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/sys.h"

#include <cstring>

namespace dk {

void Sys::Csr::clear() {
    rowStart.assign(1, 0);
    col.clear();
    val.clear();
    ncols = 0;
    dense = false;
    full.clear();
}

void Sys::Csr::appendRow(const Mat& m, int row, int offset) {
    const double* src = m.a.data() + static_cast<size_t>(row) * m.c;
    for (int j = 0; j < m.c; ++j) {
        if (src[j] == 0.0) continue; // exact zeros are left out; a NaN is kept
        col.push_back(offset + j);
        val.push_back(src[j]);
    }
}

void Sys::Csr::fin(int columns, bool allowDense) {
    ncols = columns;
    const long rowCount = rows();
    const long nnz = static_cast<long>(col.size());
    dense = allowDense && ncols > 7 && rowCount >= 1 && 10 * nnz >= 6 * rowCount * ncols;
    if (!dense) {
        full.clear();
        full.shrink_to_fit();
        return;
    }
    full.assign(static_cast<size_t>(rowCount) * ncols, 0.0);
    for (long k = 0; k < rowCount; ++k)
        for (int e = rowStart[k]; e < rowStart[k + 1]; ++e) full[k * ncols + col[e]] = val[e];
}

namespace {

// Two doubles side by side (GCC/Clang vector extension). Lane 0 of `even` carries the partial
// sum s0 and lane 1 s1, `odd` carries s2 and s3: each lane performs exactly the scalar
// additions of its partial sum, so the result is bit-identical to four scalar sums.
typedef double Pair __attribute__((vector_size(16)));

inline Pair loadPair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Dot product of a dense row with x: four partial sums over blocks of four columns, combined
// as (s0 + s1) + (s2 + s3), then the remaining columns in order.
inline double denseRow(const double* row, const double* x, int n) {
    Pair even = {0.0, 0.0}, odd = {0.0, 0.0};
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        even += loadPair(row + j) * loadPair(x + j);
        odd += loadPair(row + j + 2) * loadPair(x + j + 2);
    }
    double s = (even[0] + even[1]) + (odd[0] + odd[1]);
    if (j < n) s += row[j] * x[j]; // at most three columns remain
    if (j + 1 < n) s += row[j + 1] * x[j + 1];
    if (j + 2 < n) s += row[j + 2] * x[j + 2];
    return s;
}

} // namespace

void Sys::Csr::apply(const double* x, double* y) const {
    const int n = rows();
    if (dense) {
        const double* row = full.data();
        for (int k = 0; k < n; ++k, row += ncols) y[k] = denseRow(row, x, ncols);
        return;
    }
    const int* start = rowStart.data();
    const int* c = col.data();
    const double* v = val.data();
    for (int k = 0; k < n; ++k) {
        // Two partial sums (even and odd positions within the row) halve the dependency chain.
        double s0 = 0.0, s1 = 0.0;
        int e = start[k];
        const int end = start[k + 1];
        for (; e + 1 < end; e += 2) {
            s0 += v[e] * x[c[e]];
            s1 += v[e + 1] * x[c[e + 1]];
        }
        if (e < end) s0 += v[e] * x[c[e]];
        y[k] = s0 + s1;
    }
}

} // namespace dk
