// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The magic-eye output port. The processing instance learns the record level through the
// plug-in's own meters extension.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/lv2/lilv_rig.h"
#include "tests/support/plugin_fixture.h"

namespace {

constexpr uint32_t kEyePort = 30;

class MagicEye : public trevaktest::PluginTest {};

TEST_F(MagicEye, ThePortFollowsTheRecordLevel) {
    ASSERT_NE(inst->plugin()->get_extension(inst->plugin(), "com.mossgrove.trevak-mirvalde.meters/1"),
              nullptr);
    lt::LilvRig rig;
    lt::Lv2Instance lv2(rig);
    ASSERT_TRUE(lv2.ok());
    for (int b = 0; b < 100; ++b) lv2.run();
    const float quiet = lv2.values[kEyePort];
    uint64_t n = 0;
    for (int b = 0; b < 400; ++b)  // 0.5 s of a 1 kHz tone at half scale
        lv2.run([&n](uint32_t) { return static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * n++ / 48000)); });
    const float loud = lv2.values[kEyePort];
    EXPECT_LT(quiet, 0.01f);
    EXPECT_GT(loud, 0.05f);
    EXPECT_GT(loud, 10 * quiet);
    std::printf("magic eye: %.4g silent, %.4g with a 1 kHz tone at -6 dBFS\n", quiet, loud);
}

} // namespace
