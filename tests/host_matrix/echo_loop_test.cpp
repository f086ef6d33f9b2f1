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

namespace {

double peakOf(const std::vector<double>& x, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

double dB(double x) {
    return 20 * std::log10(x);
}

// A click at -6 dBFS 10 ms in, then silence, for `seconds`, in blocks of 512.
constexpr double kClickAt = 0.01;
hm::Render clickThrough(hm::Rig& rig, double rate, double seconds) {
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

const double kLowRates[] = {8000, 11025, 16000, 22050, 32000};
const double kCommonRates[] = {44100, 48000};

} // namespace

// The default setting (Repeat, head 2, Length of swell 5) at the low rates a host may run: the
// first echo is there, and the last second of a 5 s render holds only the recording noise, far
// below -90 dBFS. (A loop that lifts itself near the Nyquist frequency saturates the recording
// within a second here.)
TEST_P(DefaultEchoes, DieAwayWithinFiveSeconds) {
    const double rate = GetParam();
    hm::Rig rig;
    ASSERT_TRUE(rig.activate(rate, 512));
    const hm::Render r = clickThrough(rig, rate, 5.0);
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
    hm::Rig rig;
    th::InputEvents settings;
    settings.paramValue(1, 0);  // Length of swell
    settings.paramValue(18, 2); // Varispeed (mod)
    rig.inst().params()->flush(rig.plugin(), settings.clap(), nullptr);
    ASSERT_TRUE(rig.activate(rate, 512));
    const hm::Render r = clickThrough(rig, rate, 3.0);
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
