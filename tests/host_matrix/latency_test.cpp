// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// A host delays every other track by the latency the plug-in reports, so the report must match
// the delay the signal really takes. With every head off only the dry path remains; the peak of
// its response to a click lies at the reported latency, or one sample later where the tube
// stages' own smoothing shifts it.

#include <clap/ext/latency.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

class DryPathDelay : public ::testing::TestWithParam<double> {};

} // namespace

TEST_P(DryPathDelay, MatchesTheReportedLatency) {
    const double rate = GetParam();
    hm::Rig rig;
    th::InputEvents off;
    for (clap_id id : {5, 6, 7, 8, 9}) off.paramValue(id, 0);  // Echo mode, playback heads off
    rig.inst().params()->flush(rig.plugin(), off.clap(), nullptr);
    ASSERT_TRUE(rig.activate(rate, 512));
    const auto* latency = rig.inst().ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    const long reported = latency->get(rig.plugin());

    const size_t total = hm::framesOf(rate, 0.1), at = total / 2;
    const hm::Render r = rig.render(hm::click(total, at, 0.5f), hm::fixedBlocks(total, 512));
    ASSERT_EQ(r.problem, "");
    size_t peak = 0;
    for (size_t i = 0; i < total; ++i)
        if (std::fabs(r.out[0][i]) > std::fabs(r.out[0][peak])) peak = i;
    const long delay = static_cast<long>(peak) - static_cast<long>(at);
    EXPECT_GE(delay, reported);
    EXPECT_LE(delay, reported + 1);
}

INSTANTIATE_TEST_SUITE_P(HostRates, DryPathDelay,
                         ::testing::Values(8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0),
                         hm::rateName);
