// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The fade at a cut: only an end that sounds above -70 dBFS fades, over its last 50 ms, on every
// channel alike, down to exactly 0; a render shorter than that fades whole.

#include "tools/render/tail_fade.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(TailFade, OnlyASoundingEndFades) {
    const struct {
        double levelDb;
        size_t frames;
        bool fades;
    } cases[] = {{-80, 4800, false}, {-60, 4800, true}, {0, 4800, true}, {-20, 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelDb);
        tr::Audio a = tr::silence(48000, 2, c.frames);
        const auto level = static_cast<float>(std::pow(10.0, c.levelDb / 20));
        for (auto& ch : a.channels) std::fill(ch.begin(), ch.end(), level);
        const tr::CutEnd end = tr::fadeIfSounding(a);
        EXPECT_EQ(end.sounding, c.fades);
        EXPECT_NEAR(end.peakDb, c.levelDb, 1e-4);
        const size_t faded = std::min<size_t>(c.frames, 2400); // 50 ms at 48 kHz
        const size_t start = c.frames - faded;
        if (start > 0) {
            EXPECT_EQ(a.channels[0][start - 1], level) << "before the fade, untouched";
        }
        EXPECT_EQ(a.channels[0].back(), c.fades ? 0.0f : level);
        EXPECT_EQ(a.channels[0], a.channels[1]);
        for (size_t i = start + 1; i < c.frames; ++i)
            ASSERT_LE(a.channels[0][i], a.channels[0][i - 1]) << "at frame " << i;
    }
}

} // namespace
