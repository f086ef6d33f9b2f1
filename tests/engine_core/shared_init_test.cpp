// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// What init shares between engines in a process (the settled operating point and the drum's
// filter table) changes nothing: an engine initialised from kept results renders the same
// samples, bit for bit, as one initialised from nothing, also when the results were kept at
// another rate or made by two threads at once.

#include "engine/core.h"
#include "engine/host_rate.h"
#include "engine/init_cache.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

trevak::Setting swellAtLowDry() {
    trevak::Setting s;
    s.mode = 2;
    s.swell = 0.8;
    s.treble = 0.13;
    s.dry = 0.3; // not the nominal Dry: init applies it after calibrating
    s.feed[2] = s.play[3] = true;
    return s;
}

// The two engines the tests compare: the defaults at 48 kHz (record side and drum at twice the
// rate) and another setting at 96 kHz (no oversampling).
struct Case {
    double rate;
    trevak::Setting setting;
    double otherRate; // a rate that shares the settled point but not the filter table
};
const Case kCases[2] = {{48000, trevak::Setting(), 44100}, {96000, swellAtLowDry(), 48000}};

// The calibrated values, the filter table and 0.2 s of output for a tone burst, at the host rate.
std::vector<double> initAndRender(const Case& c) {
    trevak::Core core;
    core.init(c.rate, c.setting, 50, 0.2, 1.0);
    std::vector<double> out = {core.outNorm, core.drum.iSat, core.drum.noise, core.drum.playGain};
    for (const std::vector<double>& filter : core.drum.firTable)
        out.insert(out.end(), filter.begin(), filter.end());
    const int samples = static_cast<int>(0.2 * c.rate);
    const double w = 2 * M_PI * 1000 / c.rate;
    for (int n = 0; n < samples; ++n) {
        const double x = n < samples / 4 ? 0.3 * std::sin(w * n) : 0.0;
        out.push_back(trevak::stepAtHostRate(core, x));
    }
    return out;
}

// The render of case k by an engine initialised from nothing, made once for all tests.
const std::vector<double>& fromNothing(int k) {
    static std::vector<double> made[2];
    if (made[k].empty()) {
        trevak::clearSharedInit();
        made[k] = initAndRender(kCases[k]);
    }
    return made[k];
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(SharedInit, KeptResultsRenderTheSameSamplesAsFreshOnes) {
    for (int k = 0; k < 2; ++k) {
        const Case& c = kCases[k];
        SCOPED_TRACE(c.rate);
        const std::vector<double>& fresh = fromNothing(k);
        trevak::clearSharedInit();
        trevak::Core elsewhere;
        elsewhere.init(c.otherRate, c.setting, 50, 0.2, 1.0);
        EXPECT_TRUE(sameBits(fresh, initAndRender(c))); // settled point kept, table designed
        EXPECT_TRUE(sameBits(fresh, initAndRender(c))); // both kept
    }
}

// Two instances activated at once on two threads, with the same setting (one waits for the
// other's warm-up) and with different ones (each makes its own), agree with engines initialised
// from nothing.
TEST(SharedInit, ConcurrentInitsAgreeWithSequentialOnes) {
    const int pairs[2][2] = {{0, 0}, {0, 1}};
    for (const auto& pair : pairs) {
        const std::vector<double>& first = fromNothing(pair[0]);
        const std::vector<double>& second = fromNothing(pair[1]);
        trevak::clearSharedInit();
        std::vector<double> got[2];
        std::thread other([&] { got[1] = initAndRender(kCases[pair[1]]); });
        got[0] = initAndRender(kCases[pair[0]]);
        other.join();
        EXPECT_TRUE(sameBits(got[0], first));
        EXPECT_TRUE(sameBits(got[1], second));
    }
}
