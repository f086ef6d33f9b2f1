// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Activation turns the parameters into a running engine; the rules it applies on the way.

#include <cmath>
#include <limits>

#include "engine/core.h"
#include "plugin/targets.h"
#include "tests/support/shell_fixture.h"

using trevaktest::ShellTest;

// modeOf rounds to the nearest mode with halves going up (0.5 gives 1, 1.5 gives 2) and clamps to
// 0..2 (-0.6 gives 0, 7 gives 2).
TEST(ActivationRules, ModeRounding) {
    struct Case {
        double value;
        unsigned mode;
    };
    for (const Case& c : {Case{0, 0}, Case{0.49, 0}, Case{0.5, 1}, Case{1, 1}, Case{1.49, 1},
                          Case{1.5, 2}, Case{2, 2}, Case{-0.6, 0}, Case{7, 2}})
        EXPECT_EQ(modeOf(c.value), c.mode) << c.value;
    // A NaN parameter falls back to mode 0 rather than reaching a cast.
    EXPECT_EQ(modeOf(std::numeric_limits<double>::quiet_NaN()), 0u);
}

// headRatio divides milliseconds by unit, clamped to 20..770 ms: 5 and 20 both give 20 / unit, and
// 900 gives the 770 value.
TEST(ActivationRules, HeadRatios) {
    const double unit = 74.39824945295405;
    struct Case {
        double ms, ratio;
    };
    for (const Case& c : {Case{20, 0.2688235294117647}, Case{5, 0.2688235294117647},
                          Case{770, 10.349705882352941}, Case{900, 10.349705882352941},
                          Case{unit, 1}, Case{2 * unit, 2}, Case{3 * unit, 3}, Case{4 * unit, 4},
                          Case{150, 150 / unit}, Case{2 * unit * (1 + 4e-10), 2}})
        EXPECT_EQ(headRatio(c.ms), c.ratio) << c.ms;
    EXPECT_NE(headRatio(2 * unit * (1 + 1e-9)), 2.0);  // 2e-9 away: not snapped
    // NaN gives ratio 1, the first head's place.
    EXPECT_EQ(headRatio(std::numeric_limits<double>::quiet_NaN()), 1.0);
}

// At 44100 Hz with 512 frames, the defaults give mode 1, only head index 1 playing and feeding,
// and all four heads parked on their targets 1..4.
TEST_F(ShellTest, ActivationBuildsTheEngineFromTheParameters) {
    ASSERT_TRUE(clap->activate(clap, 44100, 1, 512));
    ASSERT_TRUE(pl->core);
    EXPECT_TRUE(pl->active.load());
    EXPECT_TRUE(pl->resetReq.load());
    const trevak::Setting& s = pl->cur;
    EXPECT_EQ(s.input, 0.25);
    EXPECT_EQ(s.swell, 0.5);
    EXPECT_EQ(s.volume, 1.0);
    EXPECT_EQ(s.bass, 0.5);
    EXPECT_EQ(s.treble, 0.5);
    EXPECT_EQ(s.dry, 0.67);
    EXPECT_EQ(s.mode, 1u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.play[k], k == 1);
        EXPECT_EQ(s.feed[k], k == 1);
        EXPECT_EQ(pl->core->drum.headPos[k], k + 1);  // heads start in place
        EXPECT_EQ(pl->core->drum.headTarget[k], k + 1);
    }
    EXPECT_EQ(pl->core->setting, s);
    // 528 is the 512 maximum frames plus 16 spare samples.
    EXPECT_EQ(pl->monoIn.size(), 528u);
    EXPECT_EQ(pl->monoOut.size(), 528u);

    // A second activate rebuilds the buffers in place: 0 maximum frames leaves just the 16 spare.
    ASSERT_TRUE(clap->activate(clap, 48000, 1, 0));  // again, without deactivating
    EXPECT_EQ(pl->monoIn.size(), 16u);
    clap->deactivate(clap);
    EXPECT_FALSE(pl->core);
    EXPECT_FALSE(pl->active.load());
}

// Zero, negative, NaN and infinite rates are all refused, leaving no core and the plug-in
// inactive.
TEST_F(ShellTest, ActivationRefusesRatesThatAreNotPositiveNumbers) {
    for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(clap->activate(clap, rate, 1, 256)) << rate;
        EXPECT_FALSE(pl->core);
        EXPECT_FALSE(pl->active.load());
    }
}

// Wobble reaches the engine only through the processing loop's settings update: after a
// re-activation with unchanged parameters that update must still run.
TEST_F(ShellTest, ReactivationHandsTheEngineItsScalarsAgain) {
    th::InputEvents in;
    in.paramValue(19, 10);  // full wobble
    in.paramValue(15, -6);
    params()->flush(clap, in.clap(), nullptr);
    th::Block block(64, 2, 2);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(clap->activate(clap, 48000, 1, 64));
        // Activation marks the settings dirty, so the first process call pushes wowDepth from 0 to
        // 0.01.
        EXPECT_TRUE(pl->dirty.load());
        EXPECT_EQ(pl->core->drum.wowDepth, 0);
        const clap_process_t proc = block.process(nullptr, nullptr);
        clap->process(clap, &proc);
        EXPECT_EQ(pl->core->drum.wowDepth, 0.01) << round;
        EXPECT_EQ(pl->core->drum.wearDepth, 3e-5) << round;
        // Parameter 15 at -6 dB gives 10^(-6/20), about 0.501.
        EXPECT_DOUBLE_EQ(pl->outGain.value, std::pow(10.0, -6.0 / 20)) << round;
        clap->deactivate(clap);
    }
}
