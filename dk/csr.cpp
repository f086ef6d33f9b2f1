// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/dense_product.h"
#include "dk/sys.h"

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
    const size_t at = col.size();
    col.resize(at + m.c);
    val.resize(at + m.c);
    int* c = col.data() + at;
    double* v = val.data() + at;
    size_t kept = 0;
    for (int j = 0; j < m.c; ++j) {
        c[kept] = offset + j;
        v[kept] = src[j];
        kept += src[j] != 0.0; // exact zeros are left out; a NaN is kept
    }
    col.resize(at + kept);
    val.resize(at + kept);
}

void Sys::Csr::fin(int columns, bool allowDense) {
    ncols = columns;
    const long rowCount = rows();
    const long nnz = static_cast<long>(col.size());
    dense = denseRule(rowCount, ncols, nnz, allowDense);
    if (!dense) {
        full.clear(); // keeps its storage for a later dense use of the same matrix
        return;
    }
    // A row-major copy; with every entry stored, the entries already are one.
    if (nnz == rowCount * ncols) {
        full.assign(val.begin(), val.end());
        return;
    }
    full.assign(static_cast<size_t>(rowCount) * ncols, 0.0);
    for (long k = 0; k < rowCount; ++k)
        for (int e = rowStart[k]; e < rowStart[k + 1]; ++e) full[k * ncols + col[e]] = val[e];
}

void Sys::Csr::apply(const double* x, double* y) const {
    const int n = rows();
    if (dense) {
        denseProduct(full.data(), n, ncols, x, y);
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
