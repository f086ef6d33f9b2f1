// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The per-sample path allocates nothing, in every stage of the solve.

#include "tests/dk/circuits.h"
#include "tests/dk/devices.h"
#include "tests/support/alloc_counter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace dktest;

TEST(RunnerAllocation, SteppingAllocatesNothing) {
    dk::Runner run = makeRunner(clipperStage(), 48000.0, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}},
                                devices, {0, 1});
    double y[2];
    for (int n = 0; n < 100; ++n) { // warm up
        const double u[2] = {4.0 * std::sin(0.13 * n), 12.0};
        run.step(u, y);
    }
    trevaktest::AllocationGuard guard;
    for (int n = 100; n < 400; ++n) {
        // Every third sample asks for an impossible tolerance, which runs all three stages
        // including the line search.
        run.tol = n % 3 ? 1e-5 : 0.0;
        const double u[2] = {4.0 * std::sin(0.13 * n), 12.0};
        run.step(u, y);
    }
    EXPECT_EQ(guard.count(), 0u);
    EXPECT_TRUE(std::isfinite(y[0]));
}

} // namespace
