// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Parameter fuzzing through process events, the way validators and automation-heavy hosts do it:
// several changes per block at random times, random values, the range ends, values far outside
// the range and non-finite ones, unknown ids, and events the plug-in must ignore (other event
// spaces, modulation, gestures, notes). The output stays finite and every value stays in range.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

constexpr uint32_t kParams = 25;

struct Range {
    double min, max;
};

std::vector<Range> ranges(th::Instance& inst) {
    std::vector<Range> r;
    for (uint32_t id = 0; id < inst.params()->count(inst.plugin()); ++id) {
        clap_param_info_t info{};
        EXPECT_TRUE(inst.params()->get_info(inst.plugin(), id, &info));
        r.push_back({info.min_value, info.max_value});
    }
    return r;
}

// A value event in another event space: same layout, not ours to read.
void foreignValue(th::InputEvents& ev, clap_id id, double v, uint32_t time) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, time, 1, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = id;
    e.note_id = e.port_index = e.channel = e.key = -1;
    e.value = v;
    ev.raw(&e);
}

void modulation(th::InputEvents& ev, clap_id id, double amount, uint32_t time) {
    clap_event_param_mod_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    e.param_id = id;
    e.note_id = e.port_index = e.channel = e.key = -1;
    e.amount = amount;
    ev.raw(&e);
}

void noteOn(th::InputEvents& ev, uint32_t time) {
    clap_event_note_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
    e.note_id = -1;
    e.port_index = 0;
    e.channel = 0;
    e.key = 60;
    e.velocity = 1;
    ev.raw(&e);
}

// Up to five events per block, in time order, drawn from everything a host might send.
class Fuzzer {
public:
    Fuzzer(std::vector<Range> ranges, uint32_t seed) : ranges_(std::move(ranges)), rng_(seed) {}

    void operator()(size_t, uint32_t frames, th::InputEvents& ev) {
        const int count = pick(0, 5);
        std::vector<uint32_t> times;
        for (int k = 0; k < count; ++k) times.push_back(static_cast<uint32_t>(pick(0, frames - 1)));
        std::sort(times.begin(), times.end());
        for (uint32_t t : times) event(ev, t);
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    double value(const Range& r) {
        switch (pick(0, 9)) {
        case 0:
            return r.min;
        case 1:
            return r.max;
        case 2:
            return r.min - 1e6;
        case 3:
            return r.max + 1e300;
        case 4:
            return pick(0, 1) ? std::numeric_limits<double>::quiet_NaN()
                              : -std::numeric_limits<double>::infinity();
        default:
            return std::uniform_real_distribution<double>(r.min, r.max)(rng_);
        }
    }

    void event(th::InputEvents& ev, uint32_t t) {
        const clap_id id = static_cast<clap_id>(pick(0, kParams - 1));
        switch (pick(0, 11)) {
        case 0:
            ev.paramValue(static_cast<clap_id>(pick(kParams, 1000)), 1, t);
            break;
        case 1:
            foreignValue(ev, id, value(ranges_[id]), t);
            break;
        case 2:
            modulation(ev, id, value(ranges_[id]), t);
            break;
        case 3:
            ev.gesture(id, pick(0, 1) == 1, t);
            break;
        case 4:
            noteOn(ev, t);
            break;
        default:
            ev.paramValue(id, value(ranges_[id]), t);
        }
    }

    std::vector<Range> ranges_;
    std::mt19937 rng_;
};

class ParameterFuzz : public ::testing::TestWithParam<double> {};

} // namespace

TEST_P(ParameterFuzz, OutputStaysFiniteAndValuesInRange) {
    const double rate = GetParam();
    hm::Rig rig;
    ASSERT_TRUE(rig.activate(rate, 512));
    const std::vector<Range> limits = ranges(rig.inst());
    ASSERT_EQ(limits.size(), kParams);
    const size_t total = hm::framesOf(rate, 0.5);
    Fuzzer fuzz(limits, 17);
    const hm::Render r =
        rig.render(hm::programme(rate, total), hm::randomBlocks(total, 1, 512, 8), std::ref(fuzz));
    EXPECT_EQ(r.problem, "");
    for (uint32_t id = 0; id < kParams; ++id) {
        const double v = rig.inst().value(id);
        EXPECT_GE(v, limits[id].min) << "id " << id;
        EXPECT_LE(v, limits[id].max) << "id " << id;
    }
}

// Every parameter at its lowest, at its highest, and all of them jumping between the two ends on
// every block: the corners of the setting space, where a circuit is most likely to run away.
TEST(ParameterCorners, OutputStaysFinite) {
    const double rate = 44100;
    const size_t total = hm::framesOf(rate, 0.2);
    enum Corner { Lowest, Highest, Jumping };
    for (Corner corner : {Lowest, Highest, Jumping}) {
        SCOPED_TRACE(corner);
        hm::Rig rig;
        ASSERT_TRUE(rig.activate(rate, 256));
        const std::vector<Range> limits = ranges(rig.inst());
        auto events = [&](size_t block, uint32_t, th::InputEvents& ev) {
            if (corner != Jumping && block > 0) return;
            const bool high = corner == Highest || (corner == Jumping && block % 2 == 1);
            for (clap_id id = 0; id < kParams; ++id)
                ev.paramValue(id, high ? limits[id].max : limits[id].min);
        };
        const hm::Render r =
            rig.render(hm::programme(rate, total), hm::fixedBlocks(total, 256), events);
        EXPECT_EQ(r.problem, "");
    }
}

// Only core-space value events count: a value event from another space, a modulation and a
// gesture leave the parameter where it was.
TEST(ParameterEvents, OnlyCoreValueEventsSetValues) {
    hm::Rig rig;
    ASSERT_TRUE(rig.activate(48000, 64));
    const double before = rig.inst().value(2);
    const hm::Render r =
        rig.render(hm::programme(48000, 64), {64}, [](size_t, uint32_t, th::InputEvents& ev) {
            foreignValue(ev, 2, 3.0, 0);
            modulation(ev, 2, 4.0, 1);
            ev.gesture(2, true, 2);
            noteOn(ev, 3);
        });
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(rig.inst().value(2), before);
}

INSTANTIATE_TEST_SUITE_P(HostRates, ParameterFuzz, ::testing::Values(48000.0, 192000.0),
                         hm::rateName);
