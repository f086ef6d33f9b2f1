// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Automation on time: a parameter event changes the output within one control chunk of the
// sample time it carries, not at the start of its block. Two instances are fed the same signal
// in the same blocks; one also gets an "Output (dB)" event, and the first sample where the two
// outputs differ is compared with the event's time.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Case {
    double rate;
    uint32_t leadIn;     // frames of a first, short block: moves the chunk grid against the blocks
    uint32_t eventTime;  // frame of the event inside its 512-frame block
};

// The settings interval: 32 samples at 48 kHz, scaled with the rate, never below 32.
int64_t controlChunk(double rate) { return std::max<int64_t>(32, std::lround(rate * 32 / 48000)); }

} // namespace

TEST(EventTiming, AnEventChangesTheOutputWithinOneControlChunkOfItsTime) {
    const Case cases[] = {
        {48000, 0, 436}, {96000, 0, 436},  // the chunk holding frame 436 starts inside the block
        {48000, 7, 436}, {96000, 7, 436},  // the same with the grid shifted against the blocks
        {48000, 7, 3},   {96000, 100, 5},  // the chunk holding the event began in the last block
    };
    constexpr uint32_t kBlock = 512;
    constexpr size_t kEventBlock = 3;  // after the lead-in and two plain blocks
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, lead-in " << c.leadIn << ", frame "
                                        << c.eventTime);
        std::vector<uint32_t> blocks = {c.leadIn, kBlock, kBlock, kBlock, kBlock};
        size_t total = 0;
        for (uint32_t n : blocks) total += n;
        const hm::Signal in = hm::programme(c.rate, total);
        hm::Rig plain, automated;
        ASSERT_TRUE(plain.activate(c.rate, kBlock));
        ASSERT_TRUE(automated.activate(c.rate, kBlock));
        const hm::Render a = plain.render(in, blocks);
        const hm::Render b = automated.render(in, blocks, [&](size_t block, uint32_t, th::InputEvents& ev) {
            if (block == kEventBlock) ev.paramValue(15, -6, c.eventTime);  // Output (dB)
        });
        ASSERT_EQ(a.problem + b.problem, "");
        const int64_t eventAt = c.leadIn + 2 * kBlock + c.eventTime;
        const int64_t changed = hm::firstDifference(a.out[0], b.out[0]);
        ASSERT_GE(changed, 0) << "the event changed nothing";
        EXPECT_LT(eventAt - changed, controlChunk(c.rate)) << "changed at " << changed;
        EXPECT_LT(changed - eventAt, controlChunk(c.rate)) << "changed at " << changed;
    }
}

// Two values for one parameter inside one control chunk: they are applied in list order at the
// chunk's start, so the later one wins and an excursion that returns within the chunk is not heard.
TEST(EventTiming, WithinOneChunkTheLastValueWins) {
    const double rate = 48000;
    const std::vector<uint32_t> blocks = {512, 512, 512};
    const hm::Signal in = hm::programme(rate, 3 * 512);
    hm::Rig plain, automated;
    ASSERT_TRUE(plain.activate(rate, 512));
    ASSERT_TRUE(automated.activate(rate, 512));
    const hm::Render a = plain.render(in, blocks);
    const hm::Render b = automated.render(in, blocks, [](size_t block, uint32_t, th::InputEvents& ev) {
        if (block != 1) return;
        ev.paramValue(15, -6, 420);  // Output (dB); frames 420 and 440 share the chunk from 416
        ev.paramValue(15, 0, 440);
    });
    ASSERT_EQ(a.problem + b.problem, "");
    EXPECT_EQ(hm::firstDifference(a.out[0], b.out[0]), -1);
}
