// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Falling asleep as a host sees it: after the input and the echoes have been silent long enough,
// process returns "sleep" and marks every output channel constant (the zeros it writes); input
// above the wake threshold or a parameter event wakes it within the same call, which then
// processes normally with no constant channels. Every other call marks no channel constant.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 480;

// Renders silence until the plug-in answers "sleep", at most `seconds`; returns the render.
hm::Render renderUntilAsleep(hm::Rig& rig, double seconds) {
    const size_t total = hm::framesOf(kRate, seconds);
    return rig.render(hm::Signal(2, hm::Channel(total, 0.0f)), hm::fixedBlocks(total, kBlock));
}

// The index of the first block that answered "sleep", or the block count when none did.
size_t firstSleep(const hm::Render& r) {
    return static_cast<size_t>(std::find(r.status.begin(), r.status.end(), CLAP_PROCESS_SLEEP) -
                               r.status.begin());
}

// Every block in [from, to) answered `status` with `mask`.
void expectBlocks(const hm::Render& r, size_t from, size_t to, clap_process_status status,
                  uint64_t mask) {
    for (size_t b = from; b < to; ++b) {
        ASSERT_EQ(r.status[b], status) << "block " << b;
        ASSERT_EQ(r.constantMask[b], mask) << "block " << b;
    }
}

class Sleep : public ::testing::TestWithParam<hm::Layout> {};

} // namespace

TEST_P(Sleep, SleepsWithConstantZerosAndWakesOnInputOrEvents) {
    const hm::Layout layout = GetParam();
    const uint64_t allChannels = (uint64_t{1} << layout.outChannels) - 1;
    hm::Rig rig(layout);
    ASSERT_TRUE(rig.activate(kRate, kBlock));

    const size_t music = hm::framesOf(kRate, 0.2);
    const hm::Render playing = rig.render(hm::programme(kRate, music), hm::fixedBlocks(music, kBlock));
    EXPECT_EQ(playing.problem, "");
    expectBlocks(playing, 0, playing.status.size(), CLAP_PROCESS_CONTINUE, 0);

    // The idle rule asks for one drum revolution plus 2 s of silence in and out.
    const hm::Render silence = renderUntilAsleep(rig, 6);
    EXPECT_EQ(silence.problem, "");
    const size_t asleep = firstSleep(silence);
    ASSERT_LT(asleep, silence.status.size()) << "never fell asleep";
    EXPECT_GE(asleep * kBlock, hm::framesOf(kRate, 2.0));
    expectBlocks(silence, 0, asleep, CLAP_PROCESS_CONTINUE, 0);
    expectBlocks(silence, asleep, silence.status.size(), CLAP_PROCESS_SLEEP, allChannels);
    for (size_t i = asleep * kBlock; i < silence.out[0].size(); ++i)
        ASSERT_EQ(silence.out[0][i], 0.0) << i;

    // One sample at the wake threshold: this very call runs the engine again.
    hm::Signal blip(2, hm::Channel(kBlock, 0.0f));
    blip[0][10] = blip[1][10] = 1e-6f;
    const hm::Render woken = rig.render(blip, {kBlock});
    EXPECT_EQ(woken.problem, "");
    expectBlocks(woken, 0, 1, CLAP_PROCESS_CONTINUE, 0);

    // Asleep again, a parameter event wakes it.
    ASSERT_LT(firstSleep(renderUntilAsleep(rig, 6)), hm::framesOf(kRate, 6) / kBlock);
    const hm::Render moved = rig.render(
        hm::Signal(2, hm::Channel(kBlock, 0.0f)), {kBlock, kBlock},
        [](size_t block, uint32_t, th::InputEvents& ev) {
            if (block == 0) ev.paramValue(2, 7);  // Volume
        });
    EXPECT_EQ(moved.problem, "");
    expectBlocks(moved, 0, 1, CLAP_PROCESS_CONTINUE, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Sleep,
                         ::testing::Values(hm::Layout{2, 2, false, false},
                                           hm::Layout{1, 1, true, false}),
                         [](const ::testing::TestParamInfo<hm::Layout>& info) {
                             return std::string(info.param.outChannels == 2 ? "Stereo" : "Mono") +
                                    (info.param.doubles ? "Double" : "Float");
                         });
