// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Applying a Setting on the audio thread: the resistor values are rewritten in place, so a knob
// step or a switch allocates nothing, and the circuits end up with the values a fresh build of the
// same Setting gives.

#include "engine/circuits.h"
#include "tests/engine_core/core_fixture.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Every continuous knob end to end in slew steps, then every mode and every head button, each
// followed by a few samples.
std::vector<trevak::Setting> sweepOfEveryControl(trevak::Setting s) {
    std::vector<trevak::Setting> out;
    double trevak::Setting::*knobs[] = {&trevak::Setting::input,  &trevak::Setting::swell,
                                        &trevak::Setting::volume, &trevak::Setting::bass,
                                        &trevak::Setting::treble, &trevak::Setting::dry};
    for (auto knob : knobs) {
        const double start = s.*knob;
        for (int k = 0; k <= 100; ++k) {
            s.*knob = k / 100.0;
            out.push_back(s);
        }
        s.*knob = start;
        out.push_back(s);
    }
    for (uint32_t mode : {0u, 2u, 1u, 0u}) {
        s.mode = mode;
        out.push_back(s);
    }
    for (bool* button : {s.play, s.feed})
        for (int k = 0; k < 4; ++k) {
            button[k] = !button[k];
            out.push_back(s);
        }
    return out;
}

std::vector<double> values(const dk::Net& net) {
    std::vector<double> v;
    for (const dk::Net::R2& r : net.res) v.push_back(r.v);
    return v;
}

TEST(Apply, EveryKnobAndSwitchAllocatesNothing) {
    for (double rate : {48000.0, 96000.0}) {
        trevak::Core core = trevaktest::engineAt(rate);
        const std::vector<trevak::Setting> sweep = sweepOfEveryControl(core.setting);
        trevaktest::AllocationGuard guard;
        for (const trevak::Setting& s : sweep) {
            core.apply(s);
            for (int n = 0; n < 8; ++n) core.step(0.1);
        }
        EXPECT_EQ(guard.count(), 0u) << rate;
    }
}

// Each step of the sweep leaves both circuits with exactly the resistor values a build from
// scratch gives, in their nets, their builder results and their compilers' caches: no control
// is left out of the in-place path.
TEST(Apply, InPlaceValuesMatchAFreshBuild) {
    trevak::Core core = trevaktest::engineAt(48000);
    for (const trevak::Setting& s : sweepOfEveryControl(core.setting)) {
        core.apply(s);
        const std::vector<double> rec = values(trevak::buildRec(core.parts, s).net);
        const std::vector<double> pb =
            values(trevak::buildPbBehindHeads(core.parts, s, core.preamps.sourceOhms).net);
        ASSERT_EQ(values(core.rec.net), rec);
        ASSERT_EQ(values(core.rec.built.net), rec);
        ASSERT_EQ(values(core.rec.comp.last), rec);
        ASSERT_EQ(values(core.pb.net), pb);
        ASSERT_EQ(values(core.pb.built.net), pb);
        ASSERT_EQ(values(core.pb.comp.last), pb);
    }
}

} // namespace
