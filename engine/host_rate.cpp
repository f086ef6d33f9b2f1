// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/host_rate.h"

#include "engine/core.h"

namespace trevak {

double stepAtHostRate(Core& core, double x) {
    if (core.decim == 1) return core.step(x);
    // y is the output the previous full block left for this slot. Output therefore lags input by
    // one block.
    const double y = core.decOut[core.decPos];
    core.decIn[core.decPos] = x;
    // The engine steps only once decim host samples have been gathered.
    if (++core.decPos < core.decim) return y;
    core.decPos = 0;
    const double* in = core.decIn;
    double* out = core.decOut;
    if (core.decim == 2) {
        const double r = core.step(core.decA.run(in[0], in[1]));
        core.intA.run(r, out[0], out[1]);
    } else {
        const double a = core.decA.run(in[0], in[1]);
        const double b = core.decA.run(in[2], in[3]);
        const double r = core.step(core.decB.run(a, b));
        double u0, u1;
        core.intB.run(r, u0, u1);
        core.intA.run(u0, out[0], out[1]);
        core.intA.run(u1, out[2], out[3]);
    }
    return y;
}

} // namespace trevak
