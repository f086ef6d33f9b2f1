// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/triode.h"

#include "engine/triode_lanes.h"
#include "engine/triode_laws.h"

namespace trevak {

using laws::Tables;
using laws::tables;

void devFn(const dk::Dev& d, const double* v, double* i, double* J) {
    laws::triode(tables(), d.kind, v, i, J, 2);
}

void devBatch(const dk::Dev* devs, int count, const double* v, double* i, double* jac) {
    const Tables& t = tables();
    for (int k = 0; k < count; ++k) {
        const int p0 = devs[k].port0;
        laws::triode(t, devs[k].kind, v + p0, i + p0, jac + static_cast<size_t>(p0) * 16, 16);
    }
}

void devBatchWide(const dk::Dev* devs, int count, const double* v, double* i, double* jac) {
    int k = 0;
    for (; k + 4 <= count && fourTriodesWide(devs + k, v, i, jac); k += 4) {
    }
    if (k < count) devBatch(devs + k, count - k, v, i, jac);
}

dk::DevBatchFn devBatchFor(dk::VectorPath path) {
    return path == dk::VectorPath::wide ? devBatchWide : devBatch;
}

double smallSignal(double va, double ia, double& gm, double& rp) {
    // Bisection on the grid voltage: the plate current rises monotonically with Vgk, and 80
    // halvings of the 6 V bracket reach the resolution of a double.
    const Tables& t = tables();
    double lo = -5.0, hi = 1.0;
    for (int k = 0; k < 80; ++k) {
        const double g = (lo + hi) / 2;
        if (ia < laws::ecc83Plate(t, g, va).i)
            hi = g;
        else
            lo = g;
    }
    const double vgk = (lo + hi) / 2;
    const laws::Law p = laws::ecc83Plate(t, vgk, va);
    gm = p.dg;
    rp = 1.0 / p.dp;
    return vgk;
}

} // namespace trevak
