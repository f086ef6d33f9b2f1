// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The gui and timer-support extensions: the editor as an X11 child window embedded in the host's
// window, driven by a 33 ms host timer. Everything here runs on the host's main thread. Every
// entry point that makes X calls does so inside a tsx::Guard and under guiMutex (in that order).

#include <cmath>
#include <cstring>

#include "editor/gui.h"
#include "editor/layout.h"
#include "editor/xguard.h"
#include "plugin/callbacks.h"
#include "plugin/gui_callbacks.h"
#include "plugin/no_throw.h"
#include "plugin/plugin.h"

namespace {

constexpr uint32_t kTimerPeriodMs = 33;

const clap_host_timer_support_t* hostTimer(const Plugin& pl) {
    if (!pl.host || !pl.host->get_extension) return nullptr;
    return static_cast<const clap_host_timer_support_t*>(
        pl.host->get_extension(pl.host, CLAP_EXT_TIMER_SUPPORT));
}

void unregisterTimer(Plugin& pl) {
    const clap_host_timer_support_t* t = hostTimer(pl);
    if (!t || pl.timerId == CLAP_INVALID_ID) return;
    if (t->unregister_timer) t->unregister_timer(pl.host, pl.timerId);
    pl.timerId = CLAP_INVALID_ID;
}

// Ends the editor's open gesture, if any, so that the host never keeps one dangling.
void closeGesture(Plugin& pl) {
    if (pl.gestureParam < 0 || pl.gestureParam >= kParamCount) return;
    const GuiEv end{pl.gestureParam, 0, GuiEv::End};
    pl.gestureParam = -1;
    pl.guiEvents.post(&end, 1);
    requestFlush(pl);
}

bool isX11(const char* api) { return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0; }

bool g_supported(const clap_plugin_t*, const char* api, bool floating) {
    return isX11(api) && !floating;
}

bool g_preferred(const clap_plugin_t*, const char** api, bool* floating) {
    if (!api || !floating) return false;
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

// The editor object, bound to the instance; it becomes the instance's only when complete, so that
// memory running out halfway leaves no editor rather than half of one.
bool makeEditor(Plugin& pl) {
    if (pl.gui) return true;
    return orFailure(false, [&pl] {
        auto gui = std::make_unique<trevakgui::Gui>();
        bindEditor(pl, *gui);
        pl.gui = std::move(gui);
        return true;
    });
}

bool g_create(const clap_plugin_t* p, const char* api, bool floating) {
    tsx::Guard guard;
    if (!isX11(api) || floating) return false;
    Plugin& pl = *self(p);
    {
        std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
        if (!pl.display) {
            pl.display = tsx::openDisplay();
            if (!pl.display) return false;
        }
        if (!makeEditor(pl)) return false;
        // guiHeight is 0 until the first create or a host's set_size: before that the width is
        // ours to choose, and a screen narrower than the default gets an editor that fits it.
        if (pl.guiHeight == 0) pl.guiWidth = trevakgui::openingWidth(tsx::screenWidth(pl.display));
        pl.guiHeight = pl.guiWidth * trevakgui::kHeightPerWidth;
    }
    const clap_host_timer_support_t* t = hostTimer(pl);
    if (t && t->register_timer && pl.timerId == CLAP_INVALID_ID) {
        clap_id id = CLAP_INVALID_ID;
        if (t->register_timer(pl.host, kTimerPeriodMs, &id)) pl.timerId = id;
    }
    return true;
}

void g_destroy(const clap_plugin_t* p) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    closeGesture(pl);
    unregisterTimer(pl);
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    pl.gui.reset();  // frees the surfaces and the window (unless the host destroyed it already)
    // The connection stays open and registered for a later create.
    if (pl.display) tsx::sync(pl.display);
}

bool g_set_scale(const clap_plugin_t*, double) { return false; }

bool g_get_size(const clap_plugin_t* p, uint32_t* w, uint32_t* h) {
    if (!w || !h) return false;
    const Plugin& pl = *self(p);
    *w = static_cast<uint32_t>(std::lround(pl.guiWidth));
    *h = static_cast<uint32_t>(std::lround(pl.guiHeight));
    return true;
}

bool g_can_resize(const clap_plugin_t*) { return true; }

bool g_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
    if (!hints) return false;
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = 2850;
    hints->aspect_ratio_height = 458;
    return true;
}

// Widths 700..2600; the height always follows the width (the proposed height is ignored).
bool g_adjust_size(const clap_plugin_t*, uint32_t* w, uint32_t* h) {
    if (!w || !h) return false;
    double width = *w;
    if (width >= trevakgui::kMaxWidth) width = trevakgui::kMaxWidth;
    if (width <= trevakgui::kMinWidth) width = trevakgui::kMinWidth;
    *w = static_cast<uint32_t>(std::lround(width));
    *h = static_cast<uint32_t>(std::lround(width * trevakgui::kHeightPerWidth));
    return true;
}

// Takes the size as given (a host that skipped adjust_size gets what it asked for).
bool g_set_size(const clap_plugin_t* p, uint32_t w, uint32_t h) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    pl.guiWidth = w;
    pl.guiHeight = h;
    if (!pl.gui || !pl.gui->win) return true;
    return orFailure(false, [&pl, w, h] {
        pl.gui->resize(static_cast<int32_t>(w), static_cast<int32_t>(h));
        return true;
    });
}

bool g_set_parent(const clap_plugin_t* p, const clap_window_t* window) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    if (!pl.gui) return false;
    if (pl.gui->win) pl.gui->closeWindow();
    if (!pl.display || !window) return false;
    return orFailure(false, [&pl, window] {
        pl.gui->openWindow(pl.display, window->x11, static_cast<int32_t>(std::lround(pl.guiWidth)),
                           static_cast<int32_t>(std::lround(pl.guiHeight)));
        return true;
    });
}

bool g_set_transient(const clap_plugin_t*, const clap_window_t*) { return false; }
void g_suggest_title(const clap_plugin_t*, const char*) {}

bool g_show(const clap_plugin_t* p) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    if (!pl.gui) return false;
    return orFailure(false, [&pl] {
        pl.gui->show();
        trevakgui::present(*pl.gui);
        return true;
    });
}

bool g_hide(const clap_plugin_t* p) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    if (!pl.gui) return false;
    pl.gui->hide();
    return true;
}

// One editor tick: status line, record level, events and (if needed) a frame. Never waits for
// guiMutex; a busy editor just skips the tick.
void on_timer(const clap_plugin_t* p, clap_id) {
    tsx::Guard guard;
    Plugin& pl = *self(p);
    std::unique_lock<std::recursive_mutex> lock(pl.guiMutex, std::try_to_lock);
    if (!lock.owns_lock() || !pl.gui) return;
    // A failed tick leaves the editor as it was; the next tick tries again.
    orNothing([&pl] {
        refreshStatus(pl);
        pl.gui->level = pl.active.load() ? (pl.idle.load() ? 0.0 : pl.eyeLevel.load())
                                         : pl.shownEye.load();
        pl.gui->pump();
    });
}

} // namespace

void destroyEditor(Plugin& pl) {
    unregisterTimer(pl);
    tsx::Guard guard;
    std::lock_guard<std::recursive_mutex> lock(pl.guiMutex);
    pl.gui.reset();
    if (pl.display) {
        tsx::closeDisplay(pl.display);
        pl.display = nullptr;
    }
}

const clap_plugin_gui_t EXT_GUI = {
    g_supported,  g_preferred,     g_create,        g_destroy, g_set_scale,
    g_get_size,   g_can_resize,    g_resize_hints,  g_adjust_size, g_set_size,
    g_set_parent, g_set_transient, g_suggest_title, g_show,    g_hide,
};
const clap_plugin_timer_support_t EXT_TIMER = {on_timer};
