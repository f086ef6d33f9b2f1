// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/engine_circuits/spice_from_net.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace circuittest {

double expectSameOperatingPoint(const trevak::Built& b, const Settled& s) {
    // The deck uses s.u, the inputs of the last settled step, so ngspice solves with the same
    // sources as our runner.
    const SpiceResult ng = runNgspice(deckFromBuilt(b, s.u, -1), {}, 0);
    EXPECT_TRUE(ng.ok) << ng.log;
    // Returning INFINITY on failure makes any bound a caller puts on the worst difference fail as
    // well.
    if (!ng.ok) return INFINITY;
    double worst = 0;
    for (int k = 1; k <= b.net.nodes; ++k) {
        const double ours = s.volts[k], ref = ng.op.at(spiceNode(k));
        // The tolerance scales with the reference. At 250 V it allows 2.5e-3 + 1e-4 = 2.6e-3 V.
        EXPECT_NEAR(ours, ref, 1e-5 * std::abs(ref) + 1e-4) << "node " << k;
        worst = std::max(worst, std::abs(ours - ref));
    }
    return worst;
}

} // namespace circuittest
