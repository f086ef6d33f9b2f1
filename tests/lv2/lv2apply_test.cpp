// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Audio through the bundle in lilv's lv2apply (which runs the plug-in one frame per call and gives
// it no host features at all): the first echo of a click at the second head's time, and the dry
// path alone at unity gain.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/lv2/lv2_tools.h"

namespace {

constexpr int kRate = 48000;

lt::Wav apply(const lt::Wav& in, const std::vector<std::string>& controls) {
    const std::string dir = lt::scratchDir();
    EXPECT_TRUE(lt::writeWav(dir + "/in.wav", in));
    std::vector<std::string> args{"lv2apply", "-i", dir + "/in.wav", "-o", dir + "/out.wav"};
    for (size_t k = 0; k + 1 < controls.size(); k += 2) {
        args.push_back("-c");
        args.push_back(controls[k]);
        args.push_back(controls[k + 1]);
    }
    args.push_back(lt::kUri);
    const lt::Result r = lt::run(args, dir);
    EXPECT_TRUE(r.exited && r.code == 0) << "lv2apply: " << r.code << "\n" << r.err;
    lt::Wav out;
    EXPECT_TRUE(lt::readWav(dir + "/out.wav", out));
    return out;
}

size_t peakIndex(const lt::Wav& w, size_t from, size_t to) {
    size_t best = from;
    for (size_t i = from; i < to && i < w.count(); ++i)
        if (std::fabs(w.at(i, 0)) > std::fabs(w.at(best, 0))) best = i;
    return best;
}

TEST(Lv2Apply, FirstEchoOfAClickComesAtTheSecondHead) {
    lt::Wav in;
    in.frames.assign(kRate, 0.0f);  // 1 s, mono; lv2apply feeds it to both inputs
    const size_t click = kRate / 10;
    in.frames[click] = 0.5f;
    const lt::Wav out = apply(in, {});
    ASSERT_EQ(out.channels, 2);
    ASSERT_EQ(out.count(), in.count());
    const size_t ms = kRate / 1000;
    const size_t dry = peakIndex(out, click, click + 5 * ms);
    const size_t echo = peakIndex(out, click + 100 * ms, click + 250 * ms);
    const double lagMs = (static_cast<double>(echo) - static_cast<double>(dry)) * 1000.0 / kRate;
    // Head 2 sits at 2 x 74.39824945295405 ms at 50 Hz and nominal speed.
    EXPECT_NEAR(lagMs, 148.8, 0.25);
    std::printf("first echo through lv2apply: %.3f ms after the dry click\n", lagMs);
    const float echoPeak = std::fabs(out.at(echo, 0));
    EXPECT_GT(echoPeak, 0.01f);
    // Nothing of that size before it: head 2 is the first head that plays by default.
    const size_t before = peakIndex(out, dry + 5 * ms, click + 140 * ms);
    EXPECT_LT(std::fabs(out.at(before, 0)), 0.1f * echoPeak);
    for (size_t i = 0; i < out.count(); ++i) ASSERT_EQ(out.at(i, 0), out.at(i, 1)) << "frame " << i;
}

TEST(Lv2Apply, EchoModeWithEveryHeadOffIsTheDryPathAtUnityGain) {
    lt::Wav in;
    for (int i = 0; i < kRate; ++i)
        in.frames.push_back(static_cast<float>(0.1 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
    const lt::Wav out = apply(in, {"mode", "0", "playback_head_1", "0", "playback_head_2", "0",
                                   "playback_head_3", "0", "playback_head_4", "0"});
    ASSERT_EQ(out.count(), in.count());
    double sumIn = 0, sumOut = 0;
    for (size_t i = kRate / 2; i < in.count(); ++i) {  // the last half second, settled
        sumIn += double(in.at(i, 0)) * in.at(i, 0);
        sumOut += double(out.at(i, 0)) * out.at(i, 0);
    }
    const double gainDb = 10 * std::log10(sumOut / sumIn);
    EXPECT_NEAR(gainDb, 0.0, 0.1);
    std::printf("dry path gain at 1 kHz through lv2apply: %+.4f dB\n", gainDb);
}

} // namespace
