// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Editors of the built plug-in embedded in real windows on a real X server (Xvfb under the test
// command), driven through the CLAP gui and timer extensions and by pointer events injected with
// XTEST. The test plays the host: it owns the parent windows, a connection of its own, and the
// process's X error handler, which must never hear of the editor's errors.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/clap_host.h"

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xtest {

th::Library& library();

// Errors that reached the host's handler (the test's), whatever connection they came from.
int hostErrors();
void resetHostErrors();

// One plug-in instance with its editor, as a host holds it.
struct Editor {
    th::Host host;
    std::unique_ptr<th::Instance> inst;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timer = nullptr;
    Window parent = 0;
    int originX = 0, originY = 0;  // the parent's place on the screen
    th::OutputEvents out;  // everything the editor sent to the host so far, in order

    const clap_plugin_t* plugin() const { return inst->plugin(); }
    // Fires the registered timer once, then lets the instance flush its queued events.
    void tick();
    // Sets a parameter as the host would (an input event through the params flush).
    void setParam(clap_id id, double v);
    double param(clap_id id) const { return inst->value(id); }
    // The events as "B15 V15 E15" (gesture begin, value, gesture end).
    std::string kinds() const;
    std::vector<double> values(clap_id id) const;
};

class XTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A mapped top-level window at (x, y) on the screen, for an editor to live in.
    Window makeParent(int x, int y, int w, int h);
    // Creates an instance and opens its editor in a new parent of the given size. Parents are
    // stacked down the screen so that they never overlap, with room above each for drags.
    std::unique_ptr<Editor> openEditor(int parentW = 1640, int parentH = 264);
    // The editor's own window: the one child of its parent (0 if none).
    Window child(Window parent);
    // Pointer input, processed by the server before returning. moveTo takes root coordinates,
    // pointAt an editor's window coordinates.
    void moveTo(int x, int y);
    void pointAt(const Editor& ed, int x, int y) { moveTo(ed.originX + x, ed.originY + y); }
    void button(unsigned b, bool down);
    void click(unsigned b) {
        button(b, true);
        button(b, false);
    }
    // Ticks every editor in `eds` until cond holds (at most about two seconds).
    bool tickUntil(const std::vector<Editor*>& eds, const std::function<bool()>& cond);
    bool tickUntil(Editor& ed, const std::function<bool()>& cond) { return tickUntil({&ed}, cond); }
    // Ticks a few times with short pauses, for events with no visible outcome.
    void settle(const std::vector<Editor*>& eds);

    Display* dpy = nullptr;
    std::vector<Window> parents;
};

} // namespace xtest
