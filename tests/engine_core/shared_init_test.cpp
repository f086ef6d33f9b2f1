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

struct Case {
    double rate;
    double otherRate; // a rate that shares the settled point but not the filter table
    trevak::Setting setting;
};

trevak::Setting swellAtLowDry() {
    trevak::Setting s;
    s.mode = 2;
    s.swell = 0.8;
    s.treble = 0.13;
    s.dry = 0.3; // not the nominal Dry: init applies it after calibrating
    s.feed[2] = s.play[3] = true;
    return s;
}

// The calibrated values, the filter table and 0.3 s of output for a tone burst, at the host rate.
std::vector<double> initAndRender(double rate, const trevak::Setting& s) {
    trevak::Core core;
    core.init(rate, s, 50, 0.2, 1.0);
    std::vector<double> out = {core.outNorm, core.drum.iSat, core.drum.noise, core.drum.playGain};
    for (const std::vector<double>& filter : core.drum.firTable)
        out.insert(out.end(), filter.begin(), filter.end());
    const int samples = static_cast<int>(0.3 * rate);
    const double w = 2 * M_PI * 1000 / rate;
    for (int n = 0; n < samples; ++n) {
        const double x = n < samples / 4 ? 0.3 * std::sin(w * n) : 0.0;
        out.push_back(trevak::stepAtHostRate(core, x));
    }
    return out;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

TEST(SharedInit, KeptResultsRenderTheSameSamplesAsFreshOnes) {
    const Case cases[] = {
        {44100, 48000, trevak::Setting()},
        {96000, 44100, swellAtLowDry()},
        {192000, 48000, trevak::Setting()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        trevak::clearSharedInit();
        const std::vector<double> fresh = initAndRender(c.rate, c.setting);
        trevak::clearSharedInit();
        trevak::Core elsewhere;
        elsewhere.init(c.otherRate, c.setting, 50, 0.2, 1.0);
        const std::vector<double> settledElsewhere = initAndRender(c.rate, c.setting);
        const std::vector<double> allKept = initAndRender(c.rate, c.setting);
        EXPECT_TRUE(sameBits(fresh, settledElsewhere));
        EXPECT_TRUE(sameBits(fresh, allKept));
    }
}

// Two instances activated at once on two threads, with the same setting (one waits for the
// other's warm-up) and with different ones (each makes its own), agree with one-at-a-time inits.
TEST(SharedInit, ConcurrentInitsAgreeWithSequentialOnes) {
    const trevak::Setting settings[2][2] = {{trevak::Setting(), trevak::Setting()},
                                            {trevak::Setting(), swellAtLowDry()}};
    for (const auto& pair : settings) {
        std::vector<double> expected[2];
        for (int t = 0; t < 2; ++t) {
            trevak::clearSharedInit();
            expected[t] = initAndRender(48000, pair[t]);
        }
        trevak::clearSharedInit();
        std::vector<double> got[2];
        std::thread second([&] { got[1] = initAndRender(48000, pair[1]); });
        got[0] = initAndRender(48000, pair[0]);
        second.join();
        EXPECT_TRUE(sameBits(got[0], expected[0]));
        EXPECT_TRUE(sameBits(got[1], expected[1]));
    }
}
