// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Stamping into nodal matrices whose row and column k-1 belong to node k; ground (node 0) has no
// row or column and its entries are dropped.

namespace dk::detail {

// A current g * (V(c) - V(d)) flowing from a to b: +g at (a,c) and (b,d), -g at (a,d) and
// (b,c). A conductance g between a and b is stampPair(M, a, b, a, b, g).
template <class M, class T>
void stampPair(M& m, int a, int b, int c, int d, const T& g) {
    if (a && c) m(a - 1, c - 1) += g;
    if (b && d) m(b - 1, d - 1) += g;
    if (a && d) m(a - 1, d - 1) -= g;
    if (b && c) m(b - 1, c - 1) -= g;
}

} // namespace dk::detail
