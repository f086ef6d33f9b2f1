// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The echo loop through the plug-in at the host rates where it is most exposed. Below 88 kHz the
// playback side runs at the host rate itself, so a fault in how its circuit is discretised shows
// up near the host's Nyquist frequency, where the loop could lift itself into a scream: the
// repeats of a click must die away as they do with the engine at 96 kHz.

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

double peakOf(const std::vector<double>& x, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

double dB(double x) {
    return 20 * std::log10(x);
}

// A click at -6 dBFS 10 ms in, then silence, for `seconds`, in blocks of 512, through a fresh
// instance activated at `rate` with the given parameter values (id, value).
constexpr double kClickAt = 0.01;
hm::Render clickThrough(double rate, double seconds,
                        std::initializer_list<std::pair<clap_id, double>> values = {}) {
    hm::Rig rig;
    th::InputEvents settings;
    for (const auto& [id, v] : values) settings.paramValue(id, v);
    rig.inst().params()->flush(rig.plugin(), settings.clap(), nullptr);
    hm::Render r;
    if (!rig.activate(rate, 512)) {
        r.problem = "activation failed";
        return r;
    }
    const size_t total = hm::framesOf(rate, seconds);
    return rig.render(hm::click(total, hm::framesOf(rate, kClickAt), 0.5f),
                      hm::fixedBlocks(total, 512));
}

// Peak of the click's echo from a head `delay` seconds behind the record head.
double echoPeak(const std::vector<double>& y, double rate, double delay) {
    return peakOf(y, hm::framesOf(rate, kClickAt + delay - 0.01),
                  hm::framesOf(rate, kClickAt + delay + 0.02));
}

class DefaultEchoes : public ::testing::TestWithParam<double> {};
class DoubleSpeedRepeats : public ::testing::TestWithParam<double> {};
class AllHeadsFedBack : public ::testing::TestWithParam<double> {};

const double kLowRates[] = {8000, 11025, 16000, 22050, 32000};
const double kCommonRates[] = {44100, 48000};

} // namespace

// The default setting (Repeat, head 2, Length of swell 5) at the low rates a host may run: the
// first echo is there, and the last second of a 5 s render holds only the recording noise, far
// below -90 dBFS. (A loop that lifts itself near the Nyquist frequency saturates the recording
// within a second here.)
TEST_P(DefaultEchoes, DieAwayWithinFiveSeconds) {
    const double rate = GetParam();
    const hm::Render r = clickThrough(rate, 5.0);
    ASSERT_EQ(r.problem, "");
    const std::vector<double>& y = r.out[0];
    const double delay = 2 * 0.034 / 0.457; // head 2
    const double echo = echoPeak(y, rate, delay);
    const double last = hm::rms(y, y.size() - hm::framesOf(rate, 1.0));
    std::printf("[figures] %.0f Hz: first echo %.1f dBFS, last second %.1f dBFS rms\n", rate,
                dB(echo), dB(last));
    EXPECT_GT(echo, 0.01);
    EXPECT_LT(dB(last), -90.0);
}

INSTANTIATE_TEST_SUITE_P(LowHostRates, DefaultEchoes, ::testing::ValuesIn(kLowRates), hm::rateName);

// Twice the drum speed, where the head's output rises most with frequency, Length of swell at 0,
// Repeat with head 2: the loop stays below unity gain, as with the engine at 96 kHz. After the
// first echo of a click the output never comes back up to that echo's level, and after 3 s the
// repeats are more than 40 dB down.
TEST_P(DoubleSpeedRepeats, NeverOutgrowTheFirstEcho) {
    const double rate = GetParam();
    const hm::Render r = clickThrough(rate, 3.0, {{1, 0}, {18, 2}}); // Length of swell, Varispeed
    ASSERT_EQ(r.problem, "");
    const std::vector<double>& y = r.out[0];
    const double delay = 2 * 0.034 / (0.457 * 2); // head 2 at twice the speed
    const double echo = echoPeak(y, rate, delay);
    const double later = peakOf(y, hm::framesOf(rate, kClickAt + 1.5 * delay), y.size());
    const double end = peakOf(y, y.size() - hm::framesOf(rate, 0.5), y.size());
    std::printf("[figures] %.0f Hz: first echo %.1f dBFS, later peak %.1f dBFS, last 0.5 s peak "
                "%.1f dBFS\n",
                rate, dB(echo), dB(later), dB(end));
    EXPECT_GT(echo, 0.01);
    EXPECT_LT(later, echo);
    EXPECT_LT(end, 0.01 * echo);
}

INSTANTIATE_TEST_SUITE_P(CommonHostRates, DoubleSpeedRepeats, ::testing::ValuesIn(kCommonRates),
                         hm::rateName);

// Every head playing and fed back at 1.5 times the drum speed with Length of swell 5: the four
// head delays are whole multiples of one another, so the repeats add up in phase wherever the
// loop's latency lets them. With the engine at 96 kHz they fall to -103 dBFS rms after 4 s; at 44.1
// and 48 kHz, where the rate conversions lengthen the loop unless the heads read that much earlier,
// they kept growing (-58 dBFS rms and rising).
TEST_P(AllHeadsFedBack, DieAwayAsAt96kHz) {
    const double rate = GetParam();
    // Every head button on (playback 6..9, feedback 10..13), Varispeed 1.5.
    const hm::Render r = clickThrough(
        rate, 4.0, {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {18, 1.5}});
    ASSERT_EQ(r.problem, "");
    const std::vector<double>& y = r.out[0];
    const double echo = echoPeak(y, rate, 0.034 / (0.457 * 1.5)); // head 1
    const double last = hm::rms(y, y.size() - hm::framesOf(rate, 1.0));
    std::printf("[figures] %.0f Hz: first echo %.1f dBFS, last second %.1f dBFS rms\n", rate,
                dB(echo), dB(last));
    EXPECT_GT(echo, 0.01);
    EXPECT_LT(dB(last), -90.0);
}

INSTANTIATE_TEST_SUITE_P(CommonHostRates, AllHeadsFedBack, ::testing::ValuesIn(kCommonRates),
                         hm::rateName);
