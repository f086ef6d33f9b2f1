// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Every factory preset rendered through the built plug-in, loaded by name the way the render
// tool's --preset does: the opening of the demo phrase at 48 kHz comes out finite, below +6 dBFS
// (the one preset marked as self-oscillating excepted), and unlike every other preset's output.

#include "plugin/presets.h"
#include "tools/render/demo_phrase.h"
#include "tools/render/session.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kRate = 48000;
// Long enough for the first notes and their echoes from every head, short enough to stay cheap.
constexpr double kSeconds = 0.75;
constexpr float kPlusSixDb = 1.9952623f;

std::vector<float> render(const th::Library& lib, const char* preset) {
    tr::Audio in = tr::demoPhrase(kRate);
    in.channels[0].resize(static_cast<size_t>(kSeconds * kRate));
    tr::Session s(lib, lib.descriptor(0)->id, {kRate, 512, 1, preset, {}});
    tr::Audio out = s.run(in, 0, nullptr);
    EXPECT_EQ(s.nonFiniteSamples(), 0u) << preset;
    return out.channels[0];
}

double rms(const std::vector<float>& a) {
    double sum = 0;
    for (float v : a) sum += double(v) * v;
    return std::sqrt(sum / double(a.size()));
}

double rmsOfDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum / double(a.size()));
}

} // namespace

TEST(PresetRender, EveryPresetIsFiniteBoundedAndItsOwnSound) {
    const th::Library lib(TREVAK_CLAP_PATH);
    std::vector<std::vector<float>> outs;
    for (int i = 0; i < presetCount(); ++i) {
        const Preset& p = presetAt(i);
        outs.push_back(render(lib, p.name));
        float peak = 0;
        for (float v : outs.back()) peak = std::max(peak, std::fabs(v));
        EXPECT_TRUE(std::isfinite(peak)) << p.name;
        EXPECT_GT(peak, 0.01f) << p.name << " is silent";
        if (!p.selfOscillating) {
            EXPECT_LT(peak, kPlusSixDb) << p.name;
        }
    }
    // Two presets count as the same sound when their outputs differ by less than a tenth
    // (-20 dB) of the louder one.
    for (size_t a = 0; a < outs.size(); ++a)
        for (size_t b = a + 1; b < outs.size(); ++b)
            EXPECT_GT(rmsOfDifference(outs[a], outs[b]), 0.1 * std::max(rms(outs[a]), rms(outs[b])))
                << presetAt(int(a)).name << " and " << presetAt(int(b)).name;
}
