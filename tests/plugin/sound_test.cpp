// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// What a listener hears, through the built plug-in: the dry path at unit gain and the echo of the
// default setting at the time the drum geometry gives.

#include <cmath>
#include <vector>

#include "tests/support/plugin_fixture.h"

using trevaktest::PluginTest;

namespace {

// Runs `input` (mono, duplicated to both channels) through the instance in blocks of 256 frames
// and returns the left output.
std::vector<float> render(th::Instance& inst, const std::vector<float>& input) {
    std::vector<float> out(input.size());
    th::Block b(256, 2, 2);
    for (size_t pos = 0; pos < input.size(); pos += 256) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(256, input.size() - pos));
        for (uint32_t i = 0; i < n; ++i) b.in32(0)[i] = b.in32(1)[i] = input[pos + i];
        const clap_process_t p = b.process(nullptr, nullptr, n);
        inst.process(p);
        for (uint32_t i = 0; i < n; ++i) out[pos + i] = b.out32(0)[i];
    }
    return out;
}

void setAll(th::Instance& inst, std::initializer_list<std::pair<clap_id, double>> values) {
    th::InputEvents in;
    for (const auto& [id, v] : values) in.paramValue(id, v);
    inst.params()->flush(inst.plugin(), in.clap(), nullptr);
}

double rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

// With every head button off in Echo mode only the dry signal remains; activation calibrates it to
// unit gain at the nominal Dry position.
TEST_F(PluginTest, DryPathHasUnitGain) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        setAll(*inst, {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}});
        ASSERT_TRUE(inst->activate(rate, 1, 256));
        inst->plugin()->start_processing(inst->plugin());
        const double amp = std::pow(10.0, -30.0 / 20);
        std::vector<float> x(static_cast<size_t>(0.6 * rate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(amp * std::sin(2 * M_PI * 1000 * double(i) / rate));
        const std::vector<float> y = render(*inst, x);
        // A whole number of periods, after the coupling capacitors have settled.
        const size_t from = static_cast<size_t>(0.3 * rate), to = from + static_cast<size_t>(0.25 * rate);
        const double gainDb = 20 * std::log10(rms(y, from, to) / rms(x, from, to));
        EXPECT_NEAR(gainDb, 0.0, 0.1) << rate;
        inst->deactivate();
    }
}

// Default setting: Repeat with head 2, whose position is two head spacings of 34 mm on a drum
// surface moving at 0.457 m/s: 2 x 0.034 / 0.457 s = 148.8 ms after the dry click.
TEST_F(PluginTest, FirstEchoOfAClickArrivesAfterTwoHeadSpacings) {
    const double rate = 48000;
    ASSERT_TRUE(inst->activate(rate, 1, 256));
    inst->plugin()->start_processing(inst->plugin());
    std::vector<float> x(static_cast<size_t>(0.5 * rate));
    const size_t click = static_cast<size_t>(0.05 * rate);
    x[click] = 0.5f;
    const std::vector<float> y = render(*inst, x);
    // Envelope: rectified output smoothed over 0.25 ms either side.
    const int half = static_cast<int>(0.00025 * rate);
    auto envelope = [&](size_t i) {
        double s = 0;
        for (int k = -half; k <= half; ++k) s += std::fabs(y[i + k]);
        return s;
    };
    auto peakIn = [&](size_t from, size_t to) {
        size_t best = from;
        for (size_t i = from; i < to; ++i)
            if (envelope(i) > envelope(best)) best = i;
        return best;
    };
    const size_t dryPeak = peakIn(click, click + static_cast<size_t>(0.01 * rate));
    const size_t echoPeak = peakIn(dryPeak + static_cast<size_t>(0.02 * rate), y.size() - half);
    const double delayMs = (double(echoPeak) - double(dryPeak)) / rate * 1000;
    EXPECT_NEAR(delayMs, 2 * 0.034 / 0.457 * 1000, 0.5);
}
