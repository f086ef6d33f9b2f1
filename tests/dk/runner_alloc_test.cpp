// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The per-sample path allocates nothing, in every stage of the solve.

#include "tests/dk/circuits.h"
#include "tests/dk/devices.h"
#include "dk/compiler.h"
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

// Value changes through Compiler::recompile and Runner::refresh continue exactly as a fresh compile
// loaded with set() does, and allocate nothing, on the incremental and on the full path (the
// 100 ohm resistor moved to 5 ohm).
TEST(RunnerAllocation, RecompileAndRefreshContinueLikeSetWithoutAllocating) {
    dk::Net net = clipperStage();
    const std::vector<dk::Dev> devs = {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}};
    dk::Compiler viaSet, inPlace;
    dk::Runner a = makeRunner(net, 48000.0, devs, devices, {0, 1});
    dk::Runner b = a;
    inPlace.compile(net, 48000.0);
    viaSet.compile(net, 48000.0);
    std::vector<double> ohms(net.res.size());
    size_t allocations = 0;
    for (int n = 0; n < 600; ++n) {
        if (n % 50 == 10) {
            net.res[0].v = n == 310 ? 5.0 : 100e3 * (1 + 0.5 * std::sin(0.7 * n));
            for (size_t k = 0; k < ohms.size(); ++k) ohms[k] = net.res[k].v;
            a.set(viaSet.compile(net, 48000.0));
            const trevaktest::AllocationGuard guard;
            ASSERT_TRUE(inPlace.recompile(ohms, b.sys));
            b.refresh();
            allocations += guard.count();
        }
        const double u[2] = {4.0 * std::sin(0.13 * n), 12.0};
        double ya[2], yb[2];
        a.step(u, ya);
        const trevaktest::AllocationGuard guard;
        b.step(u, yb);
        allocations += guard.count();
        ASSERT_EQ(ya[0], yb[0]) << n;
        ASSERT_EQ(ya[1], yb[1]) << n;
        ASSERT_EQ(a.x, b.x) << n;
    }
    EXPECT_EQ(allocations, 0u);
}

} // namespace
