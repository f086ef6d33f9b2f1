// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The per-sample drum and half-band calls allocate nothing, whatever moves: speed glide (filter
// interpolation), head glides, wobble, wear blur, noise, and clear.

#include "engine/drum.h"
#include "engine/halfband.h"
#include "tests/support/alloc_counter.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(DrumAlloc, ReadWriteClearAndHalfBandDoNotAllocate) {
    trevak::Drum d;
    d.setup(96000, 50, 1);
    d.noise = 4e-5;
    trevak::Up2 up;
    trevak::Down2 down;
    double y0, y1;
    up.run(0.0, y0, y1); // the shared coefficients are made on first use
    double heads[4];

    trevaktest::AllocationGuard guard;
    d.targetSpeed = 1.2 * d.nominalSpeed;
    d.wowDepth = 0.01;
    d.wearDepth = 3e-5;
    for (int k = 0; k < 4; ++k) d.headTarget[k] = 0.5 + k;
    for (int n = 0; n < 20000; ++n) {
        if (n == 10000) {
            d.wearDepth = 0.0;
            d.clear();
        }
        d.read(heads);
        d.write(1e-3 * std::sin(0.01 * n) + 0.1 * heads[1]);
        up.run(heads[0], y0, y1);
        heads[2] = down.run(y0, y1);
    }
    EXPECT_EQ(guard.count(), 0u);
    EXPECT_NE(d.speed, d.targetSpeed); // still gliding: the filter was interpolated throughout
}
