// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Parameter events from the host, and editor edits reported back as host output events.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "plugin/gui_callbacks.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/shell_fixture.h"

using trevaktest::PluginTest;
using trevaktest::ShellTest;

namespace {
// Non-finite values that flush must ignore rather than clamp.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Out-of-range values are clamped: Mode 15 becomes 2 and Output -30 becomes -24; of the two events
// for id 0, 7.5 is kept; 1999.5 lies inside Level's range and stays unrounded.
TEST_F(PluginTest, ValueEventsAreClampedAndTheLastOneWins) {
    th::InputEvents in;
    in.paramValue(5, 15);        // Mode above its range
    in.paramValue(15, -30);      // Output below its range
    in.paramValue(0, 3);
    in.paramValue(0, 7.5);       // same parameter again: the later event wins
    in.paramValue(14, 1999.5);
    // The flush applies input events without activation and with no output list.
    inst->params()->flush(inst->plugin(), in.clap(), nullptr);
    EXPECT_EQ(inst->value(5), 2);
    EXPECT_EQ(inst->value(15), -24);
    EXPECT_EQ(inst->value(0), 7.5);
    EXPECT_EQ(inst->value(14), 1999.5);
}

TEST_F(PluginTest, InactiveProcessStillAppliesEventsAndOutputsSilence) {
    th::Block block(64, 2, 2);
    // Prefilling the outputs with 0.5 proves that process writes the zeros instead of leaving the
    // buffers untouched.
    for (uint32_t ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < 64; ++i) block.out32(ch)[i] = 0.5f;
    th::InputEvents in;
    in.paramValue(3, 9);
    th::OutputEvents out;
    EXPECT_EQ(inst->process(block.process(&in, &out)), CLAP_PROCESS_CONTINUE);
    // A zero mask means no channel is flagged constant, even though every sample comes out zero.
    EXPECT_EQ(block.outConstantMask(), 0u);  // silence, but not the silence of sleep
    EXPECT_EQ(inst->value(3), 9);
    for (uint32_t ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(block.out32(ch)[i], 0.0f);
}

TEST_F(ShellTest, IgnoredEventsChangeNothingAndLeaveDirtyAlone) {
    // Dirty is cleared first, so any event taken during the flush would show.
    pl->dirty.store(false);
    th::InputEvents in;
    in.paramValue(25, 1);
    // Id 25 is one past the last parameter; UINT32_MAX is far outside the list.
    in.paramValue(UINT32_MAX, 1);
    in.paramValue(0, kNaN);
    in.paramValue(0, kInf);
    // Unlike -30 earlier, which is clamped, an infinite value is dropped outright.
    in.paramValue(15, -kInf);
    in.gesture(0, true);  // host gestures are not values
    clap_event_param_mod_t mod{};
    // Header fields in order: size, time, space id, type, flags.
    mod.header = {sizeof mod, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    mod.param_id = 0;
    mod.amount = 5;
    in.raw(&mod);
    clap_event_param_value_t foreign{};
    // The core event type from a space id other than the core one must not be read as a parameter
    // value.
    foreign.header = {sizeof foreign, 0, 1234, CLAP_EVENT_PARAM_VALUE, 0};  // another event space
    foreign.param_id = 0;
    foreign.value = 9;
    in.raw(&foreign);
    params()->flush(clap, in.clap(), nullptr);
    EXPECT_FALSE(pl->dirty.load());
    // Every parameter is compared with its default from PD.
    for (int id = 0; id < kParamCount; ++id) EXPECT_EQ(pl->params[id].load(), PD[id].def) << id;

    th::InputEvents one;
    one.paramValue(4, 1);
    params()->flush(clap, one.clap(), nullptr);
    // A single accepted value does set dirty, which shows the flag would have risen had any event
    // above been taken.
    EXPECT_TRUE(pl->dirty.load());
}

// Each queued editor record becomes one CLAP event of the documented layout, in queue order.
TEST_F(ShellTest, EditorRecordsBecomeHostEventsInOrder) {
    using Ev = Plugin::GuiEv;
    queue(3, 0, Ev::Begin);
    queue(3, 4.25, Ev::Value);
    queue(3, 0, Ev::End);
    th::OutputEvents out;
    params()->flush(clap, nullptr, out.clap());
    ASSERT_EQ(out.events.size(), 3u);
    const uint16_t types[] = {CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,
                              CLAP_EVENT_PARAM_GESTURE_END};
    // 20 is the 16-byte header plus a 4-byte param id.
    const uint32_t sizes[] = {20, 56, 20};
    for (int k = 0; k < 3; ++k) {
        const auto& e = out.events[k];
        EXPECT_EQ(e.type, types[k]);
        EXPECT_EQ(e.size, sizes[k]);
        EXPECT_EQ(e.space, CLAP_CORE_EVENT_SPACE_ID);
        EXPECT_EQ(e.time, 0u);
        EXPECT_EQ(e.flags, 0u);
        EXPECT_EQ(e.param, 3u);
    }
    const auto& v = out.events[1];
    EXPECT_EQ(v.value, 4.25);
    EXPECT_EQ(v.cookie, nullptr);
    // -1 is the CLAP wildcard for note id, port, channel and key.
    EXPECT_EQ(v.noteId, -1);
    EXPECT_EQ(v.port, -1);
    EXPECT_EQ(v.channel, -1);
    EXPECT_EQ(v.key, -1);
    // Writing the events also empties the editor queue.
    EXPECT_TRUE(nothingQueued());
}

TEST_F(ShellTest, ProcessDrainsTheQueueEvenWhileInactive) {
    using Ev = Plugin::GuiEv;
    queue(7, 0, Ev::Begin);
    queue(7, 1, Ev::Value);
    // Repeated values are not merged: all five records come out, including the 0 at index 3.
    queue(7, 1, Ev::Value);
    queue(7, 0, Ev::Value);
    queue(7, 0, Ev::End);
    th::Block block(16, 2, 2);
    th::OutputEvents out;
    // No input events; a process call on an instance never activated still drains the queue.
    const clap_process_t proc = block.process(nullptr, &out);
    EXPECT_EQ(clap->process(clap, &proc), CLAP_PROCESS_CONTINUE);
    ASSERT_EQ(out.events.size(), 5u);
    EXPECT_EQ(out.events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[3].value, 0);
    EXPECT_EQ(out.events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
}

TEST_F(ShellTest, NullOutputListEmptiesTheQueueAndRefusedPushesAreNotRetried) {
    using Ev = Plugin::GuiEv;
    queue(1, 0, Ev::Begin);
    queue(1, 2, Ev::Value);
    // Without an output list the queued records are dropped, not kept.
    params()->flush(clap, nullptr, nullptr);
    EXPECT_TRUE(nothingQueued());

    queue(2, 0, Ev::Begin);
    queue(2, 3, Ev::Value);
    queue(2, 0, Ev::End);
    th::OutputEvents full;
    // The host list takes only the first push and refuses the rest.
    full.acceptLimit = 1;
    params()->flush(clap, nullptr, full.clap());
    // Three pushes, one per record: a refused record is not pushed again.
    EXPECT_EQ(full.pushes, 3u);
    EXPECT_EQ(full.events.size(), 1u);
    EXPECT_TRUE(nothingQueued());
    th::OutputEvents later;
    params()->flush(clap, nullptr, later.clap());
    // Refused records are not held back for a later flush either.
    EXPECT_TRUE(later.events.empty());
}

// Some hosts (Carla) offer no "clap.params" and log every lookup of it: the instance asks once,
// when it is initialised, and editor edits use the answer.
TEST_F(ShellTest, HostParamsExtensionIsLookedUpOnceAtInit) {
    auto lookups = [this] {
        const std::vector<std::string> q = host.calls().extensionQueries;
        // Counts the recorded extension queries that equal the params id.
        return std::count(q.begin(), q.end(), std::string(CLAP_EXT_PARAMS));
    };
    // The one lookup happened while the fixture initialised the instance.
    EXPECT_EQ(lookups(), 1);
    for (double v : {1.0, 2.0, 3.0}) editorSetValue(*pl, 3, v);
    editorGesture(*pl, 4, true);
    editorGesture(*pl, 4, false);
    EXPECT_EQ(lookups(), 1);
    // Three values and two gesture edges each request a flush, five in all, and none looks the
    // extension up again.
    EXPECT_EQ(host.calls().requestFlush, 5);
}
