// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Every sample rate a host may offer, from a rate no interface uses up to 768 kHz: activation
// succeeds, every call writes exactly its block with finite, normal-or-zero samples, nothing is
// allocated while processing, and the signal comes through.

#include <gtest/gtest.h>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

class SampleRate : public ::testing::TestWithParam<double> {};

const double kRates[] = {1234.5678, 8000,   22050,  44100,  48000,  88200,
                         96000,     176400, 192000, 352800, 384000, 768000};

} // namespace

TEST_P(SampleRate, ActivatesAndProcessesRandomBlocks) {
    const double rate = GetParam();
    hm::Rig rig;
    ASSERT_TRUE(rig.activate(rate, 1024));
    const size_t total = hm::framesOf(rate, 0.15);
    const hm::Signal in = hm::programme(rate, total);
    std::vector<uint32_t> blocks = hm::randomBlocks(total, 1, 1024, 7);
    blocks.front() = 1;  // the smallest block a host can send, first, while the settings load
    const hm::Render r = rig.render(in, blocks);
    EXPECT_EQ(r.problem, "");
    // CTest runs every case in a process of its own, so this also catches tables made on first
    // use when that first use falls on the audio thread.
    EXPECT_EQ(r.allocations, 0u);
    EXPECT_EQ(r.releases, 0u);
    EXPECT_EQ(r.locks, 0u);
    // Dry level is about unity: the 0.3 bursts, on 40 % of the time, give an rms near 0.13.
    EXPECT_GT(hm::rms(r.out[0]), 0.03);
    // Mono inside: the same result on every output channel.
    EXPECT_EQ(hm::firstDifference(r.out[0], r.out[1]), -1);
}

INSTANTIATE_TEST_SUITE_P(HostRates, SampleRate, ::testing::ValuesIn(kRates), hm::rateName);
