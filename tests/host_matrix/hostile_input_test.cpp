// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Finite input far beyond any real signal, as a host bug, a badly scaled file or a feedback
// accident in the host produces it: spikes of up to the largest float, two frames or a whole block
// long, in the middle of a steady tone. The output never goes above +24 dBFS, also at the lowest
// Level, where the circuit has the most headroom above full scale; and in Echo mode, where the
// spike is not repeated, the tone one second later sounds as it does without the spike.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

constexpr double kRate = 48000;
constexpr uint32_t kBlock = 256;
constexpr size_t kSpikeAt = 24000 / kBlock * kBlock;  // 0.5 s, on a block boundary

// A -20 dBFS 440 Hz tone for 1.6 s with `length` frames of ±amplitude (alternating) from kSpikeAt.
hm::Signal spiked(float amplitude, size_t length) {
    const size_t frames = hm::framesOf(kRate, 1.6);
    hm::Signal s(2, hm::Channel(frames));
    for (size_t i = 0; i < frames; ++i) {
        float x = static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 440 * i / kRate));
        if (i >= kSpikeAt && i < kSpikeAt + length) x = i % 2 ? -amplitude : amplitude;
        s[0][i] = s[1][i] = x;
    }
    return s;
}

struct Figures {
    double peakDb;   // output peak, dBFS
    double laterDb;  // rms level of 100 ms starting 1 s after the spike, dBFS
};

struct Setting {
    const char* name;
    double mode;     // 0 Echo, 1 Repeat
    double levelMv;  // "Level (mV at 0 dBFS)"
};

Figures run(const hm::Signal& in, const Setting& setting) {
    hm::Rig rig;
    EXPECT_TRUE(rig.activate(kRate, kBlock));
    const hm::Render r = rig.render(in, hm::fixedBlocks(in[0].size(), kBlock),
                                    [&setting](size_t block, uint32_t, th::InputEvents& ev) {
                                        if (block > 0) return;
                                        ev.paramValue(5, setting.mode);
                                        ev.paramValue(14, setting.levelMv);
                                    });
    EXPECT_EQ(r.problem, "");
    double peak = 0;
    for (double y : r.out[0]) peak = std::fmax(peak, std::fabs(y));
    const size_t later = kSpikeAt + hm::framesOf(kRate, 1.0);
    return {20 * std::log10(peak),
            20 * std::log10(hm::rms(r.out[0], later, later + hm::framesOf(kRate, 0.1)))};
}

} // namespace

TEST(HostileInput, FiniteSpikesStayBoundedAndLeaveNoTrace) {
    const Setting settings[] = {
        {"Echo", 0, 200}, {"Repeat", 1, 200}, {"Echo at Level 20 mV", 0, 20}};
    for (const Setting& setting : settings) {
        const Figures clean = run(spiked(0, 0), setting);
        for (float amplitude : {1e3f, 1e6f, 1e30f, FLT_MAX}) {
            for (size_t length : {size_t{2}, size_t{kBlock}}) {
                SCOPED_TRACE(testing::Message() << setting.name << ", " << amplitude << " for "
                                                << length << " frames");
                const Figures f = run(spiked(amplitude, length), setting);
                std::printf("[figures] %s, %g for %zu frames: peak %+.1f dBFS, 1 s later %+.2f dB\n",
                            setting.name, amplitude, length, f.peakDb, f.laterDb - clean.laterDb);
                EXPECT_LE(f.peakDb, 24.0);
                if (setting.mode == 0) {
                    EXPECT_NEAR(f.laterDb, clean.laterDb, 1.0);
                }
            }
        }
    }
}
