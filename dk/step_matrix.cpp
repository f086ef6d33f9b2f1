// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/sys.h"

#include <algorithm>

namespace dk {

// F gets nStates + nOutputs rows over the same columns as Cx ([states, inputs, ports]); it is
// zeroed and then built by adding rows of Cx and Cy, scaled.
void stepMatrix(const Sys& s, Mat& F) {
    const int nx = s.nStates, ny = s.nOutputs;
    const int cols = s.Cx.ncols;
    F.r = nx + ny;
    F.c = cols;
    F.a.assign(static_cast<size_t>(F.r) * cols, 0.0);
    // Row k of m, times `scale`, added to row `row` of F.
    auto addRow = [&](const Sys::Csr& m, int k, double scale, int row) {
        double* f = F.a.data() + static_cast<size_t>(row) * cols;
        // Dense form: the whole row is contiguous in full, so every column is added.
        if (m.dense) {
            const double* a = m.full.data() + static_cast<size_t>(k) * cols;
            for (int j = 0; j < cols; ++j) f[j] += scale * a[j];
            return;
        }
        // Sparse form: only the stored entries of row k are scattered into their columns.
        for (int e = m.rowStart[k]; e < m.rowStart[k + 1]; ++e) f[m.col[e]] += scale * m.val[e];
    };
    // Capacitor k: x' = -(2 gc w + x) becomes -2 gc times w's row plus -1 on the diagonal for the
    // -x term; k < nx keeps the writes inside the state rows.
    for (int k = 0; k < s.nCaps && k < nx; ++k) {
        addRow(s.Cx, k, -2.0 * s.gc[k], k);
        F(k, k) -= 1.0;
    }
    for (size_t set = 0; set < s.gam.size(); ++set) {
        const Mat& gam = s.gam[set];
        const int j0 = s.cplStart[set];
        // k is clipped so that a set never writes past the last state row.
        const int k = std::min(gam.r, nx - j0);
        for (int row = 0; row < k; ++row) {
            // For a set starting at j0 = 3 with two windings, row 3 gets +1 at column 3 plus 2
            // gam(0,0) times Cx row 3 and 2 gam(0,1) times Cx row 4.
            F(j0 + row, j0 + row) += 1.0;
            for (int c = 0; c < k; ++c) addRow(s.Cx, j0 + c, 2.0 * gam(row, c), j0 + row);
        }
    }
    // Output rows are Cy's rows copied unscaled below the state rows.
    for (int k = 0; k < ny; ++k) addRow(s.Cy, k, 1.0, nx + k);
}

} // namespace dk
