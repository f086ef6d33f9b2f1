// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// An instance record with an editor object bound to it, without a window or an X server. Pointer
// events are constructed and handed to Gui::handleEvent, as pump would after reading them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

#include "editor/gui.h"
#include "editor/layout.h"
#include "plugin/gui_callbacks.h"
#include "plugin/plugin.h"
#include "host/clap_host.h"

namespace edtest {

constexpr unsigned long kFakeWindow = 0x400001;  // events are matched against this id

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        pl.clap.init(&pl.clap);  // as a host does: the instance looks up host extensions here
        bindEditor(pl, g);
        g.win = kFakeWindow;
        g.width = 2850;  // one window pixel per panel unit
        g.height = 459;
    }

    double value(int id) const { return pl.params[id].load(); }
    void set(int id, double v) { pl.params[id].store(v); }

    // Takes out everything the editor queued for the host, in order.
    std::vector<Plugin::GuiEv> drain() {
        std::vector<Plugin::GuiEv> out;
        pl.guiEvents.drain([&out](const Plugin::GuiEv& e) { out.push_back(e); });
        return out;
    }

    XEvent button(int type, double x, double y, unsigned b, unsigned long timeMs) const {
        XEvent ev{};
        ev.xbutton.type = type;
        ev.xbutton.window = g.win;
        ev.xbutton.x = static_cast<int>(x);
        ev.xbutton.y = static_cast<int>(y);
        ev.xbutton.button = b;
        ev.xbutton.time = timeMs;
        return ev;
    }
    bool press(double x, double y, unsigned b = Button1, unsigned long t = 1000) {
        return g.handleEvent(button(ButtonPress, x, y, b, t));
    }
    bool release(double x, double y, unsigned b = Button1, unsigned long t = 1100) {
        return g.handleEvent(button(ButtonRelease, x, y, b, t));
    }
    bool move(double x, double y) {
        XEvent ev{};
        ev.xmotion.type = MotionNotify;
        ev.xmotion.window = g.win;
        ev.xmotion.x = static_cast<int>(x);
        ev.xmotion.y = static_cast<int>(y);
        return g.handleEvent(ev);
    }
    bool leave() {
        XEvent ev{};
        ev.xcrossing.type = LeaveNotify;
        ev.xcrossing.window = g.win;
        return g.handleEvent(ev);
    }

    th::Host host;
    Plugin pl{host.clap()};
    trevakgui::Gui g;
};

// Kinds of a queue as a compact string: B(egin), V(alue), E(nd) with the parameter id, e.g. "B3 V3
// E3".
inline std::string kinds(const std::vector<Plugin::GuiEv>& evs) {
    std::string s;
    for (const auto& e : evs) {
        if (!s.empty()) s += ' ';
        s += e.kind == Plugin::GuiEv::Begin ? 'B' : e.kind == Plugin::GuiEv::Value ? 'V' : 'E';
        s += std::to_string(e.param);
    }
    return s;
}

} // namespace edtest
