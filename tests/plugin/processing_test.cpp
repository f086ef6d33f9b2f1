// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The processing loop: mono mix, settings updates at control rate, idle sleep, and staying sound
// whatever the host feeds in.

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core.h"
#include "tests/support/shell_fixture.h"

using trevaktest::ShellTest;

namespace {

class Processing : public ShellTest {
protected:
    void activate(double rate, uint32_t maxFrames = 512) {
        ASSERT_TRUE(clap->activate(clap, rate, 1, maxFrames));
        ASSERT_TRUE(clap->start_processing(clap));
    }
    void set(clap_id id, double v) {
        th::InputEvents in;
        in.paramValue(id, v);
        params()->flush(clap, in.clap(), nullptr);
    }
    // Runs `frames` samples of silence in blocks of `block` frames (the last one shorter).
    void runSilence(uint32_t frames, uint32_t block) {
        th::Block b(block, 2, 2);
        for (uint32_t done = 0; done < frames; done += block) {
            const clap_process_t p = b.process(nullptr, nullptr, std::min(block, frames - done));
            clap->process(clap, &p);
        }
    }
};

} // namespace

TEST_F(Processing, ZeroFrameBlockChangesOnlyParameters) {
    activate(48000);
    th::Block b(16, 2, 2);
    th::InputEvents in;
    in.paramValue(2, 3);
    const clap_process_t p = b.process(&in, nullptr, 0);
    EXPECT_EQ(clap->process(clap, &p), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(pl->params[2].load(), 3);
    EXPECT_TRUE(pl->resetReq.load());  // not consumed
    EXPECT_TRUE(pl->dirty.load());
    EXPECT_EQ(pl->cur.volume, 1.0);
}

TEST_F(Processing, MonoMix) {
    activate(48000, 64);
    struct Case {
        uint32_t channels;
        float left, right;
        float mono;
    };
    for (const Case& c : {Case{2, 1.0f, -1.0f, 0.0f}, Case{2, 0.5f, 0.25f, 0.375f},
                          Case{1, 0.3f, 0.0f, 0.3f}, Case{0, 0.9f, 0.9f, 0.0f},
                          Case{2, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.25f},
                          Case{2, std::numeric_limits<float>::infinity(), 0.5f, 0.25f}}) {
        th::Block b(64, std::max(c.channels, 1u), 2);
        for (uint32_t i = 0; i < 64; ++i) {
            b.in32(0)[i] = c.left;
            if (c.channels == 2) b.in32(1)[i] = c.right;
        }
        clap_process_t p = b.process(nullptr, nullptr);
        clap_audio_buffer_t in = p.audio_inputs[0];
        in.channel_count = c.channels;
        p.audio_inputs = &in;
        clap->process(clap, &p);
        for (uint32_t i = 0; i < 64; ++i) {
            ASSERT_EQ(pl->monoIn[i], c.mono) << c.channels << " " << c.left;
        }
    }
    // 64-bit input buffers mix the same way.
    th::Block d(64, 2, 2, true);
    for (uint32_t i = 0; i < 64; ++i) {
        d.in64(0)[i] = 0.5;
        d.in64(1)[i] = 0.25;
    }
    const clap_process_t p = d.process(nullptr, nullptr);
    clap->process(clap, &p);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(pl->monoIn[i], 0.375f);
}

TEST_F(Processing, SixtyFourBitBuffersGiveTheSameSignal) {
    th::Host host2;
    const clap_plugin_t* other = create(nullptr, host2.clap(), DESC.id);
    ASSERT_TRUE(other->activate(other, 48000, 1, 256));
    activate(48000, 256);
    th::Block f(256, 2, 2), d(256, 2, 2, true);
    for (int block = 0; block < 20; ++block) {
        for (uint32_t i = 0; i < 256; ++i) {
            const float x = 0.3f * std::sin(0.07f * (block * 256 + i));
            f.in32(0)[i] = f.in32(1)[i] = x;
            d.in64(0)[i] = d.in64(1)[i] = x;
        }
        const clap_process_t pf = f.process(nullptr, nullptr);
        const clap_process_t pd = d.process(nullptr, nullptr);
        clap->process(clap, &pf);
        other->process(other, &pd);
        for (uint32_t ch = 0; ch < 2; ++ch)
            for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(d.out64(ch)[i], f.out32(ch)[i]);
    }
    other->destroy(other);
}

TEST_F(Processing, ControlChunksScaleWithTheRate) {
    struct Case {
        double rate;
        uint32_t chunk;
    };
    for (const Case& c : {Case{48000, 32}, Case{96000, 64}, Case{22050, 32}, Case{44100, 32}}) {
        set(0, 0);
        activate(c.rate);
        runSilence(c.chunk, c.chunk);  // the first update takes the activation's values
        set(0, 10);
        runSilence(10 * c.chunk, 7);  // ten more chunks, whatever the block size
        EXPECT_NEAR(pl->cur.input, 0.1, 1e-12) << c.rate;
        clap->deactivate(clap);
    }
}

TEST_F(Processing, ContinuousSettingsSlewOneHundredthPerChunk) {
    set(0, 0);
    activate(48000);
    runSilence(32, 32);
    set(0, 10);
    for (int chunk = 1; chunk <= 100; ++chunk) {
        runSilence(32, chunk % 2 ? 1 : 32);  // block size does not matter: 1-frame blocks too
        if (chunk < 100) {
            EXPECT_LT(pl->cur.input, 1.0) << chunk;
        }
    }
    EXPECT_EQ(pl->cur.input, 1.0);
    EXPECT_EQ(pl->core->setting.input, 1.0);
    // A switch moves at once, at the next chunk.
    set(5, 2);
    runSilence(32, 32);
    EXPECT_EQ(pl->cur.mode, 2u);
}

TEST_F(Processing, OutputGainAtTheRangeEnd) {
    set(15, -24);
    activate(48000);
    runSilence(32, 32);
    EXPECT_DOUBLE_EQ(pl->outGain.value, std::pow(10.0, -1.2));
}

TEST_F(Processing, SleepsAfterOneRevolutionPlusTwoSecondsOfSilenceAndWakesOnOneSample) {
    activate(48000, 480);
    runSilence(480, 480);
    const double tRev = pl->core->drum.tRev;
    const auto delay = static_cast<uint32_t>((tRev + 2.0) * 48000);
    runSilence(delay - 480 - 480, 480);  // one block short of the delay
    EXPECT_FALSE(pl->idle.load());
    runSilence(480 * 2, 480);
    EXPECT_TRUE(pl->idle.load());
    EXPECT_EQ(pl->cpuLoad.load(), 0.0);
    EXPECT_EQ(pl->eyeLevel.load(), 0.0);

    th::Block b(480, 2, 2);
    for (uint32_t i = 0; i < 480; ++i) b.out32(0)[i] = 1;
    b.in32(0)[100] = 2e-6f;  // mono 1e-6
    const clap_process_t p = b.process(nullptr, nullptr);
    clap->process(clap, &p);
    EXPECT_FALSE(pl->idle.load());
    // A parameter move wakes it too.
    runSilence(delay + 960, 480);
    EXPECT_TRUE(pl->idle.load());
    set(3, 7);
    runSilence(480, 480);
    EXPECT_FALSE(pl->idle.load());
}

// One host sample of NaN or infinity must not leave the engine producing silence for ever.
TEST_F(Processing, NonFiniteInputIsTreatedAsSilence) {
    activate(48000, 256);
    th::Block b(256, 2, 2);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float x : bad) {
        b.in32(0)[10] = b.in32(1)[10] = x;
        const clap_process_t p = b.process(nullptr, nullptr);
        clap->process(clap, &p);
    }
    double energy = 0;
    for (int block = 0; block < 20; ++block) {
        for (uint32_t i = 0; i < 256; ++i) b.in32(0)[i] = b.in32(1)[i] = 0.2f * std::sin(0.13f * i);
        const clap_process_t p = b.process(nullptr, nullptr);
        clap->process(clap, &p);
        for (uint32_t i = 0; i < 256; ++i) {
            ASSERT_TRUE(std::isfinite(b.out32(0)[i]));
            energy += b.out32(0)[i] * b.out32(0)[i];
        }
    }
    EXPECT_GT(energy, 1.0);
}

// A state that has blown up (here: poisoned on purpose, with a NaN or with a finite value that
// drives the output beyond any voltage the circuit's supplies allow) silences at most the block in
// which it is noticed; the next block starts again from the engine's rest point.
TEST_F(Processing, BlownUpEngineRecoversByTheNextBlock) {
    for (double poison : {std::numeric_limits<double>::quiet_NaN(), 1e9}) {
        SCOPED_TRACE(poison);
        activate(48000, 256);
        runSilence(256, 256);
        pl->core->pb.run.x[0] = poison;
        th::Block b(256, 2, 2);
        for (uint32_t i = 0; i < 256; ++i)
            b.in32(0)[i] = b.in32(1)[i] = 0.2f * std::sin(0.13f * i);
        clap_process_t p = b.process(nullptr, nullptr);
        clap->process(clap, &p);
        for (uint32_t i = 0; i < 256; ++i) ASSERT_LE(std::fabs(b.out32(0)[i]), 1.0f);
        double energy = 0;
        for (int block = 0; block < 4; ++block) {
            p = b.process(nullptr, nullptr);
            clap->process(clap, &p);
            for (uint32_t i = 0; i < 256; ++i) {
                ASSERT_LE(std::fabs(b.out32(0)[i]), 1.0f);
                energy += b.out32(0)[i] * b.out32(0)[i];
            }
        }
        EXPECT_GT(energy, 0.5);
        clap->stop_processing(clap);
        clap->deactivate(clap);
    }
}

// A finite double beyond the float range is written as silence, not as infinity.
TEST_F(Processing, SamplesBeyondTheFloatRangeAreWrittenAsSilence) {
    activate(48000, 64);
    runSilence(64, 64);
    pl->core->outNorm = 1e300;
    th::Block b(64, 2, 2);
    for (uint32_t i = 0; i < 64; ++i) b.in32(0)[i] = b.in32(1)[i] = 0.5f;
    const clap_process_t p = b.process(nullptr, nullptr);
    clap->process(clap, &p);
    for (uint32_t ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(b.out32(ch)[i], 0.0f);
}
