// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/sys.h"

#include "dk/dense_product.h"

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
