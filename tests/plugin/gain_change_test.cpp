// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Output and Level jumps as automation sends them, heard on a low tone through the dry path: a
// gain that switches from one sample to the next puts a click's broadband energy on the tone;
// a short fade puts almost none above a few kHz. Measured through the built plug-in at a base
// rate and on both decimating paths (engine steps every 2 or 4 host samples).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/plugin_fixture.h"

namespace {

constexpr clap_id kLevel = 14, kOutput = 15;
constexpr double kTone = 150, kToneDb = -12;
// Seconds: the coupling capacitors have settled by then, and the tone is at a crest, where a
// gain that switches at once makes the largest step.
constexpr double kChangeAt = (52 + 0.25) / kTone;
constexpr double kHalfWindow = 0.05;

struct Change {
    const char* name;
    clap_id param;
    double from, to;
};

// The tone through an instance set to Echo with every head off (only the dry path sounds), with
// one parameter event at kChangeAt. Returns the left output.
std::vector<float> render(th::Instance& inst, double rate, const Change& c, bool withEvent) {
    th::InputEvents setup;
    for (clap_id id = 6; id <= 13; ++id) setup.paramValue(id, 0);  // head buttons off
    setup.paramValue(5, 0);                                       // Echo
    setup.paramValue(c.param, c.from);
    inst.params()->flush(inst.plugin(), setup.clap(), nullptr);
    EXPECT_TRUE(inst.activate(rate, 1, 256));
    inst.plugin()->start_processing(inst.plugin());

    const size_t total = static_cast<size_t>((kChangeAt + 0.07) * rate);
    const size_t change = static_cast<size_t>(kChangeAt * rate);
    const double amp = std::pow(10.0, kToneDb / 20);
    std::vector<float> out(total);
    th::Block b(256, 2, 2);
    for (size_t pos = 0; pos < total; pos += 256) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(256, total - pos));
        for (uint32_t i = 0; i < n; ++i)
            b.in32(0)[i] = b.in32(1)[i] = static_cast<float>(
                amp * std::sin(2 * std::numbers::pi * kTone * static_cast<double>(pos + i) / rate));
        th::InputEvents ev;
        if (withEvent && change >= pos && change < pos + n)
            ev.paramValue(c.param, c.to, static_cast<uint32_t>(change - pos));
        inst.process(b.process(&ev, nullptr, n));
        std::copy(b.out32(0), b.out32(0) + n, out.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    return out;
}

// The share of a segment's energy at and above `cutoff`, in dB, under a Hann window. By
// Parseval's theorem the bins of a DFT hold n times the windowed energy; the bins below the
// cutoff are summed directly and the rest is what remains.
double highBandShareDb(const std::vector<float>& y, size_t from, size_t n, double rate,
                       double cutoff) {
    std::vector<double> x(n);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n));
        x[i] = w * y[from + i];
        energy += x[i] * x[i];
    }
    const size_t lowBins = static_cast<size_t>(std::ceil(cutoff * double(n) / rate));
    double low = 0;
    for (size_t k = 0; k < lowBins; ++k) {
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi * double(k) / double(n));
        std::complex<double> phase = 1, sum = 0;
        for (size_t i = 0; i < n; ++i, phase *= turn) sum += x[i] * phase;
        low += (k == 0 ? 1.0 : 2.0) * std::norm(sum);  // bins k and n - k
    }
    const double all = double(n) * energy;
    return 10 * std::log10(std::max(all - low, 1e-300) / all);
}

class GainChange : public ::testing::TestWithParam<double> {
protected:
    th::Host host;
};

} // namespace

// Output +6 dB and -6 dB, Level 200 mV to 100 mV: whatever a jump leaves above 3 kHz stays at
// least 60 dB below the tone. Measured without any jump, the same window holds the tone's own
// distortion and the noise floor, which must be lower still for the figure to mean anything.
TEST_P(GainChange, JumpsOfOutputAndLevelDoNotClick) {
    const double rate = GetParam();
    const Change changes[] = {
        {"Output +6 dB", kOutput, 0, 6},
        {"Output -6 dB", kOutput, 0, -6},
        {"Level halved", kLevel, 200, 100},
    };
    const size_t from = static_cast<size_t>((kChangeAt - kHalfWindow) * rate);
    const size_t n = static_cast<size_t>(2 * kHalfWindow * rate);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        th::Instance quiet(trevaktest::library(), host, trevaktest::pluginId());
        const double floorDb = highBandShareDb(render(quiet, rate, c, false), from, n, rate, 3000);
        EXPECT_LT(floorDb, -70);
        th::Instance jump(trevaktest::library(), host, trevaktest::pluginId());
        const double clickDb = highBandShareDb(render(jump, rate, c, true), from, n, rate, 3000);
        EXPECT_LT(clickDb, -60) << "without a jump: " << floorDb << " dB";
        // The figures themselves, for --gtest_output=xml.
        std::string key;
        for (char ch : std::string(c.name))
            key += ch == '+' ? "plus" : ch == '-' ? "minus"
                   : std::isalnum(static_cast<unsigned char>(ch)) ? std::string(1, ch) : "_";
        RecordProperty(key + "_above_3kHz_dB", std::to_string(clickDb));
        RecordProperty(key + "_without_jump_dB", std::to_string(floorDb));
    }
}

// The fade ends exactly on the new gain: soon after an Output jump the output is bit for bit that
// of an instance that had the new Output all along (Output does not touch the circuits).
TEST_P(GainChange, OutputFadeEndsExactlyOnTheNewGain) {
    const double rate = GetParam();
    const Change jumpTo = {"Output -6 dB", kOutput, 0, -6};
    const Change alwaysThere = {"Output -6 dB throughout", kOutput, -6, -6};
    th::Instance a(trevaktest::library(), host, trevaktest::pluginId());
    th::Instance b(trevaktest::library(), host, trevaktest::pluginId());
    const std::vector<float> faded = render(a, rate, jumpTo, true);
    const std::vector<float> steady = render(b, rate, alwaysThere, false);
    const size_t change = static_cast<size_t>(kChangeAt * rate);
    size_t lastDifference = 0;
    for (size_t i = 0; i < faded.size(); ++i)
        if (faded[i] != steady[i]) lastDifference = i;
    EXPECT_GT(lastDifference, change) << "the jump did not fade";
    EXPECT_LT(double(lastDifference - change) / rate, 0.02) << "the fade is not over after 20 ms";
}

INSTANTIATE_TEST_SUITE_P(HostRates, GainChange, ::testing::Values(48000.0, 192000.0, 384000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });
