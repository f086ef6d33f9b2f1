// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The render's cost line: CPU time first, wall time beside it.

#include "tools/render/progress.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(CostReport, CpuTimeIsTheCostAndWallTimeStandsBeside) {
    EXPECT_EQ(tr::costReport(60, 12.98, 32.9),
              "60.00 s of audio in 12.98 s of CPU time: real-time factor 0.216 (4.6x real time); "
              "wall 32.90 s");
    EXPECT_EQ(tr::costReport(1, 0, 0.01), "1.00 s of audio in no measurable CPU time; wall 0.01 s");
    const double before = tr::processCpuSeconds();
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
    EXPECT_GT(tr::processCpuSeconds(), before) << "the clock counts this process's work";
}

} // namespace
