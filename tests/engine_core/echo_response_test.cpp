// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The echo path's magnitude response at the common host rates against the engine at 96 kHz. Below
// 88 kHz the record side and the drum run at twice the host rate but the playback side at the
// host rate itself, where the trapezoidal rule squeezes the analogue frequency axis towards the
// host's Nyquist frequency: a circuit resonance far above the audio band would land in the treble
// there. At 96 kHz every stage runs with at least twice the margin, so it serves as the reference.

#include "engine/core.h"
#include "engine/host_rate.h"
#include "tests/engine_core/stepped_tones.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Tones, each a multiple of 50 Hz, so that what another head or a repeat plays during a reading
// does not leak into it.
const double kTones[] = {250,  500,   1000,  2000,  3000,  4000,  6000,
                         8000, 10000, 12000, 14000, 16000, 17500, 19000};
constexpr int kToneCount = static_cast<int>(std::size(kTones));

constexpr double kAmplitude = 0.01; // -40 dBFS: small signal, the tubes stay linear

struct Route {
    const char* name;
    uint32_t mode;
    int head; // 1..4: the head whose echo is measured
};

// Echo mode with one head playing; Swell mode, where all four heads play through the swell bus
// (heads 2..4 land in the windows as other tones of the sequence).
const Route kRoutes[] = {{"echo head 1", 0, 1}, {"echo head 4", 0, 4}, {"swell head 1", 2, 1}};

// Gain in dB from the input to the output at each tone (NaN above 0.45 of the host rate), from
// one engine at `rate` with the drum at `speed` times its nominal speed, Dry at 0. The recording
// noise and the drum's eccentricity are switched off: they belong to the sound but would blur a
// comparison of two deterministic filters.
std::vector<double> echoResponse(double rate, const Route& route, double speed) {
    trevak::Setting s;
    s.mode = route.mode;
    s.dry = 0;
    s.swell = 0;
    for (int k = 0; k < 4; ++k) s.play[k] = s.feed[k] = false;
    if (route.mode == 0) s.play[route.head - 1] = true;
    trevak::Core core;
    core.init(rate, s, 50, 0.2, speed);
    core.drum.noise = 0;
    core.drum.eccentricity = 0;

    int tones = 0;
    while (tones < kToneCount && kTones[tones] < 0.45 * rate) ++tones;
    const double delay = route.head * 0.034 / (0.457 * speed);
    const size_t total = static_cast<size_t>((delay + tones * trevaktest::kToneStep) * rate);
    std::vector<double> y(total);
    for (size_t n = 0; n < total; ++n) {
        const int tone = trevaktest::toneIndex(n, rate);
        const double x =
            tone < tones ? kAmplitude * std::sin(2 * M_PI * kTones[tone] * double(n) / rate) : 0.0;
        y[n] = trevak::stepAtHostRate(core, x);
    }
    std::vector<double> gain(kToneCount, NAN);
    for (int t = 0; t < tones; ++t)
        gain[t] = 20 * std::log10(std::abs(trevaktest::toneReading(y, rate, delay, t, kTones[t])) /
                                  kAmplitude);
    return gain;
}

class EchoResponse : public ::testing::TestWithParam<std::tuple<double, int>> {};

} // namespace

// Up to 12 kHz the response at 44.1 and 48 kHz follows the reference within 1 dB; above it, up to
// 0.45 of the host rate, it never rises more than 1 dB above the reference (it may fall below:
// the playback side's response closes towards its Nyquist frequency). Compared where the
// reference lies within 50 dB of its own peak: further down (at a quarter of the drum speed the
// head's spacing loss takes the treble 60 dB down by 6 kHz) the readings sink into the numerical
// floor of the path and no longer describe the circuit.
TEST_P(EchoResponse, FollowsTheEngineAt96kHz) {
    const double speed = std::get<0>(GetParam());
    const Route& route = kRoutes[std::get<1>(GetParam())];
    const std::vector<double> ref = echoResponse(96000, route, speed);
    double peak = -INFINITY;
    for (double g : ref) peak = std::fmax(peak, g);
    for (double rate : {44100.0, 48000.0}) {
        const std::vector<double> got = echoResponse(rate, route, speed);
        double worstBelow = 0, worstAbove = -INFINITY;
        int compared = 0;
        for (int t = 0; t < kToneCount; ++t) {
            if (std::isnan(got[t]) || ref[t] < peak - 50) continue;
            ++compared;
            const double d = got[t] - ref[t];
            if (kTones[t] <= 12000) {
                EXPECT_NEAR(d, 0.0, 1.0)
                    << route.name << " at " << rate << " Hz, " << kTones[t] << " Hz";
                worstBelow = std::fmax(worstBelow, std::fabs(d));
            } else {
                EXPECT_LT(d, 1.0) << route.name << " at " << rate << " Hz, " << kTones[t] << " Hz";
                worstAbove = std::fmax(worstAbove, d);
            }
        }
        EXPECT_GE(compared, 6) << "too few tones above the floor";
        char above[48] = "no tone above it clear of the floor";
        if (worstAbove > -INFINITY)
            std::snprintf(above, sizeof above, "above it at most %+.2f dB", worstAbove);
        std::printf("[figures] %s, drum speed x%g, %.0f Hz vs 96 kHz: up to 12 kHz within %.2f dB, "
                    "%s (%d tones compared)\n",
                    route.name, speed, rate, worstBelow, above, compared);
    }
}

namespace {

std::string caseName(const ::testing::TestParamInfo<std::tuple<double, int>>& info) {
    static const char* const kNames[] = {"EchoHead1", "EchoHead4", "SwellHead1"};
    const long percent = std::lround(std::get<0>(info.param) * 100);
    return std::string(kNames[std::get<1>(info.param)]) + "_SpeedPercent" + std::to_string(percent);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SpeedsAndRoutes, EchoResponse,
                         ::testing::Combine(::testing::Values(0.25, 1.0, 2.0),
                                            ::testing::Values(0, 1, 2)),
                         caseName);
