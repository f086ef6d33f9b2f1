// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's four callbacks as the shell binds them, the status line, and the parts of the gui
// and timer extensions that need no X server.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "tests/editor/editor_fixture.h"

using edtest::kinds;

namespace {

class CallbackTest : public edtest::EditorTest {
protected:
    // Counts the requestFlush calls the test host has recorded since the fixture was built; tests
    // compare it with an earlier count when setup steps may already have flushed.
    int flushes() const { return host.calls().requestFlush; }
};

} // namespace

TEST_F(CallbackTest, SetValueQueuesASelfContainedGesture) {
    // Cleared first so the assertion below shows that setValue itself marks the instance dirty.
    pl.dirty.store(false);
    g.setValue(3, 7.25);
    EXPECT_EQ(value(3), 7.25);
    EXPECT_TRUE(pl.dirty.load());
    const auto evs = drain();
    // One setValue from outside a gesture becomes a full Begin, Value, End triple for that
    // parameter, with one flush request for the whole triple.
    EXPECT_EQ(kinds(evs), "B3 V3 E3");
    EXPECT_EQ(evs[1].value, 7.25);
    // The Begin event carries no value of its own, so its value field stays 0.
    EXPECT_EQ(evs[0].value, 0);
    EXPECT_EQ(flushes(), 1);
}

TEST_F(CallbackTest, SetValueOfTheCurrentValueDoesNothing) {
    pl.dirty.store(false);
    // Parameter 0 already holds 2.5 and parameter 15 holds 0, so neither call changes anything:
    // nothing is queued, the dirty flag stays clear and no flush is asked for.
    g.setValue(0, 2.5);
    g.setValue(15, 0);
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(pl.dirty.load());
    EXPECT_EQ(flushes(), 0);
}

TEST_F(CallbackTest, SetValueClampsToTheParameterRange) {
    const struct {
        int id;
        double v, stored;
    } cases[] = {{15, 30, 24}, {15, -100, -24}, {14, 1, 20},
                 {18, 9, 2},   {5, 3.5, 2},     {20, 1e6, 770}};
    // Each case is a requested value and what is stored after clamping, e.g. 30 on id 15 is stored
    // as 24 and -100 as -24; the queued Value event carries the clamped number.
    for (const auto& c : cases) {
        g.setValue(c.id, c.v);
        EXPECT_EQ(value(c.id), c.stored) << "id " << c.id;
        const auto evs = drain();
        ASSERT_EQ(evs.size(), 3u);
        EXPECT_EQ(evs[1].value, c.stored);
    }
    g.setValue(20, 2e6);  // clamps to the value already stored: nothing
    EXPECT_TRUE(drain().empty());
}

TEST_F(CallbackTest, NonFiniteValuesAndUnknownIdsAreIgnored) {
    pl.dirty.store(false);
    // NaN and both infinities are dropped before clamping, so parameter 4 keeps its value of 5.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
        g.setValue(4, bad);
    // Ids 25 and -1 lie outside the parameter table and are dropped as well.
    g.setValue(25, 1);
    g.setValue(-1, 1);
    EXPECT_EQ(value(4), 5);
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(pl.dirty.load());
    EXPECT_EQ(flushes(), 0);
}

TEST_F(CallbackTest, ValueInsideAnOpenGestureIsAPlainValue) {
    // While the gesture on 3 is open, values for 3 go out as bare V3 events; the value for 4 has
    // no open gesture and gets its own triple.
    g.gesture(3, true);
    g.setValue(3, 8);
    g.setValue(4, 8);  // another parameter: its own triple
    g.setValue(3, 9);
    g.gesture(3, false);
    EXPECT_EQ(kinds(drain()), "B3 V3 B4 V4 E4 V3 E3");
    // -1 in gestureParam means that no gesture is open.
    EXPECT_EQ(pl.gestureParam, -1);
}

TEST_F(CallbackTest, BeginningAGestureEndsTheOpenOne) {
    // Only one gesture is open at a time: beginning 7 first sends E3.
    g.gesture(3, true);
    g.gesture(7, true);
    EXPECT_EQ(kinds(drain()), "B3 E3 B7");
    g.gesture(7, true);  // also when it is the same parameter
    EXPECT_EQ(kinds(drain()), "E7 B7");
    EXPECT_EQ(pl.gestureParam, 7);
}

TEST_F(CallbackTest, EndingAGestureThatIsNotOpenDoesNothing) {
    g.gesture(3, true);
    drain();
    const int before = flushes();
    // A gesture end for a parameter that is not the open one is ignored, so the gesture on 3 stays
    // open and no flush is requested.
    g.gesture(4, false);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(flushes(), before);
    EXPECT_EQ(pl.gestureParam, 3);
}

TEST_F(CallbackTest, GestureIdsOutOfRangeChangeNothing) {
    // Out-of-range ids are dropped for both begin and end, so gestureParam never changes.
    for (int id : {25, 1000, -1}) {
        g.gesture(id, true);
        g.gesture(id, false);
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(pl.gestureParam, -1);
    EXPECT_EQ(flushes(), 0);
}

TEST(Callbacks, HostWithoutParamsExtensionGetsNoFlushCall) {
    th::Host bare;
    // Without the params extension there is nothing to flush through: events are still queued
    // (three for one setValue), but requestFlush is never called.
    bare.offerParams = false;
    Plugin pl(bare.clap());
    pl.clap.init(&pl.clap);
    trevakgui::Gui g;
    bindEditor(pl, g);
    g.setValue(3, 1);
    int queued = 0;
    pl.guiEvents.drain([&queued](const Plugin::GuiEv&) { ++queued; });
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(bare.calls().requestFlush, 0);
}

TEST_F(CallbackTest, GetValueReadsTheLiveParameters) {
    set(17, 3.3);
    EXPECT_EQ(g.getValue(17), 3.3);
    // Id 25 is outside the table, and getValue returns 0 for it.
    EXPECT_EQ(g.getValue(25), 0);
}

TEST_F(CallbackTest, StatusLineRefreshesCpuSlowlyAndIdleAtOnce) {
    const std::string dot = " \u00b7 ";
    pl.cpuLoad.store(0.125);
    refreshStatus(pl);  // before the host activates the instance there is no rate to show
    EXPECT_EQ(pl.status, "CPU 12.5 % of one core" + dot + "not active");
    pl.active.store(true);
    refreshStatus(pl);  // activation shows at once
    EXPECT_EQ(pl.status, "CPU 12.5 % of one core" + dot + "48000 Hz");
    EXPECT_EQ(g.statusText(), pl.status);
    pl.cpuLoad.store(0.25);
    // The CPU figure is taken again only once every 15 calls, so the load stored at 0.25 keeps
    // showing as 12.5 % for the next 14 calls.
    for (int tick = 1; tick <= 14; ++tick) {
        refreshStatus(pl);
        EXPECT_EQ(pl.status, "CPU 12.5 % of one core" + dot + "48000 Hz") << "tick " << tick;
    }
    refreshStatus(pl);  // the 15th tick
    EXPECT_EQ(pl.status, "CPU 25.0 % of one core" + dot + "48000 Hz");

    refreshStatus(pl);
    pl.idle.store(true);
    pl.cpuLoad.store(0.5);
    // A change in the idle state rebuilds the whole line at once, CPU figure included, even in the
    // middle of a period: 0.5 shows as 50.0 %.
    refreshStatus(pl);  // mid-period: the idle suffix shows at once
    EXPECT_EQ(pl.status, "CPU 50.0 % of one core" + dot + "48000 Hz" + dot + "idle (silent input)");
    pl.idle.store(false);
    refreshStatus(pl);
    EXPECT_EQ(pl.status, "CPU 50.0 % of one core" + dot + "48000 Hz");
    pl.sampleRate = 96000;
    // A new sample rate also shows on the next call.
    refreshStatus(pl);
    EXPECT_EQ(pl.status, "CPU 50.0 % of one core" + dot + "96000 Hz");
    pl.active.store(false);
}

// The timer tick with an editor object but no X connection: status and magic-eye level only.
TEST_F(CallbackTest, TimerTickSetsTheEyeLevelOnlyWhileActiveAndAwake) {
    pl.gui = std::make_unique<trevakgui::Gui>();
    bindEditor(pl, *pl.gui);
    pl.eyeLevel.store(0.7);
    const struct {
        bool active, idle;
        double level;
    } cases[] = {{false, false, 0}, {true, false, 0.7}, {true, true, 0}};
    for (const auto& c : cases) {
        pl.active.store(c.active);
        pl.idle.store(c.idle);
        EXT_TIMER.on_timer(&pl.clap, 1);
        EXPECT_EQ(pl.gui->level, c.level);
    }
    EXPECT_FALSE(pl.status.empty());
    pl.active.store(false);
}

TEST_F(CallbackTest, TimerTickSkipsWhenTheEditorIsBusy) {
    pl.gui = std::make_unique<trevakgui::Gui>();
    bindEditor(pl, *pl.gui);
    // The holder thread keeps guiMutex locked. Its own tick enters the recursive mutex again and
    // refreshes the status. A tick from a second thread returns without waiting and leaves the
    // cleared status empty.
    std::thread holder([this] {
        std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
        EXT_TIMER.on_timer(&pl.clap, 1);  // the same thread may enter again
        EXPECT_FALSE(pl.status.empty());
        pl.status.clear();
        std::thread other([this] { EXT_TIMER.on_timer(&pl.clap, 1); });
        other.join();
        EXPECT_TRUE(pl.status.empty()) << "another thread's tick must not wait or run";
    });
    holder.join();
}

TEST_F(CallbackTest, DestroyEndsTheOpenGestureOnce) {
    pl.gui = std::make_unique<trevakgui::Gui>();
    bindEditor(pl, *pl.gui);
    pl.gui->gesture(3, true);
    drain();
    const int before = flushes();
    // Destroying the editor closes the open gesture on 3 with a single E3, clears gestureParam,
    // releases the editor object and requests one flush.
    EXT_GUI.destroy(&pl.clap);
    EXPECT_EQ(kinds(drain()), "E3");
    EXPECT_EQ(pl.gestureParam, -1);
    EXPECT_EQ(pl.gui, nullptr);
    EXPECT_EQ(flushes(), before + 1);
}

TEST(GuiExtension, ApiSizesAndHintsWithoutAServer) {
    th::Host host;
    Plugin pl(host.clap());
    const clap_plugin_t* p = &pl.clap;
    // Only embedded x11 is accepted. Floating windows and other APIs are refused, and a refused
    // create opens no display and registers no timer.
    EXPECT_TRUE(EXT_GUI.is_api_supported(p, "x11", false));
    EXPECT_FALSE(EXT_GUI.is_api_supported(p, "x11", true));
    EXPECT_FALSE(EXT_GUI.is_api_supported(p, "cocoa", false));
    EXPECT_FALSE(EXT_GUI.create(p, "x11", true));
    EXPECT_FALSE(EXT_GUI.create(p, "cocoa", false));
    EXPECT_EQ(pl.display, nullptr);
    EXPECT_TRUE(host.liveTimers().empty());

    const char* api = nullptr;
    bool floating = true;
    EXPECT_TRUE(EXT_GUI.get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);

    clap_gui_resize_hints_t hints{};
    EXPECT_TRUE(EXT_GUI.get_resize_hints(p, &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 2850u);
    EXPECT_EQ(hints.aspect_ratio_height, 458u);

    const struct {
        uint32_t in, w, h;
    } cases[] = {{500, 700, 113},   {700, 700, 113},   {1640, 1640, 264},
                 {2599, 2599, 418}, {2600, 2600, 418}, {5000, 2600, 418}};
    for (const auto& c : cases) {
        // The height passed in (12345) is ignored. The width is clamped to 700..2600 (500 becomes
        // 700, 5000 becomes 2600), and the height is derived from it at the 2850:458 ratio, e.g.
        // 1640 gives 264.
        uint32_t w = c.in, h = 12345;
        EXPECT_TRUE(EXT_GUI.adjust_size(p, &w, &h));
        EXPECT_EQ(w, c.w) << c.in;
        EXPECT_EQ(h, c.h) << c.in;
    }
    EXPECT_FALSE(EXT_GUI.set_scale(p, 2));
    EXPECT_FALSE(EXT_GUI.set_parent(p, nullptr)) << "no editor object";
    EXPECT_FALSE(EXT_GUI.show(p));
    EXPECT_FALSE(EXT_GUI.hide(p));
    // set_size stores the size even with no editor object, and get_size returns it.
    EXPECT_TRUE(EXT_GUI.set_size(p, 900, 145));
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(EXT_GUI.get_size(p, &w, &h));
    EXPECT_EQ(w, 900u);
    EXPECT_EQ(h, 145u);
}
