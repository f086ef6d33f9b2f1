// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's event loop and frame scheduler, run from the host timer: pointer input becomes
// parameter edits and host gestures, and a frame is drawn only when something visible changed.

#include <X11/Xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/gui.h"
#include "editor/layout.h"

namespace trevakgui {

namespace {

constexpr double kDoubleClickSeconds = 0.35;
constexpr double kWheelStep = 0.02;       // knob travel per wheel notch
constexpr double kDragTravel = 250;       // panel units of vertical drag for the whole travel

} // namespace

void Gui::pump() {
    if (!dpy) return;
    bool redraw = false;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (handleEvent(ev)) redraw = true;
    }
    if (!win || width <= 0) return;
    std::string key = changeKey();
    if (!redraw && key == lastKey) return;
    lastKey = std::move(key);
    present(*this);
}

bool Gui::handleEvent(const XEvent& ev) {
    if (!win) return false;
    if (ev.type == DestroyNotify && ev.xdestroywindow.window == win) {
        // The host destroyed its window and ours with it: forget both, draw nothing more.
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
        win = 0;
        return false;
    }
    if (ev.xany.window != win) return false;
    switch (ev.type) {
    case ButtonPress:
        return press(ev.xbutton.x, ev.xbutton.y, ev.xbutton.button, ev.xbutton.time / 1000.0);
    case ButtonRelease:
        if (ev.xbutton.button != Button1 || dragKnob < 0) return false;
        gestureHeads(dragKnob, false);
        dragKnob = -1;
        return true;
    case MotionNotify: return motion(ev.xmotion.x, ev.xmotion.y);
    case LeaveNotify: {
        const int old = hover;
        hover = kHoverNone;
        if (dragKnob < 0) engaged = false;
        return old >= 0;
    }
    case Expose: return true;
    default: return false;
    }
}

bool Gui::press(int px, int py, unsigned button, double seconds) {
    if (width <= 0) return false;  // no scale to map the pointer with
    const double s = width / kPanelW;
    const int id = hitTest(px / s, py / s);
    const bool wheel = button == Button4 || button == Button5;
    if (id >= kHoverKnob0) return pressKnob(id - kHoverKnob0, button, seconds, py);
    if (id >= kHoverPresetPrev && id <= kHoverPresetName) return pressPreset(id, button);
    if (id >= kHoverMode0 && id <= kHoverMode0 + 2) {
        if (wheel) {
            // The wheel steps the mode whichever button is under the pointer.
            const long m = std::clamp(std::lround(getValue(kParMode)), 0L, 2L);
            setValue(kParMode, std::clamp(button == Button4 ? m - 1 : m + 1, 0L, 2L));
            return true;
        }
        if (button != Button1) return false;
        setValue(kParMode, id - kHoverMode0);
        engaged = true;
        return true;
    }
    if (id == kHoverNone || button != Button1) return false;
    int param = kParLink;
    if (id >= kHoverFeedback0 && id < kHoverFeedback0 + 4) param = kParFeed1 + id - kHoverFeedback0;
    if (id >= kHoverPlayback0 && id < kHoverPlayback0 + 4) param = kParPlay1 + id - kHoverPlayback0;
    if (id == kHoverMains) param = kParMains;
    setValue(param, getValue(param) > 0.5 ? 0 : 1);
    engaged = true;
    return true;
}

// Arrows step on a click; the wheel steps anywhere on the field, up for the previous preset.
bool Gui::pressPreset(int id, unsigned button) {
    if (!stepPreset) return false;
    int step = 0;
    if (button == Button4 || button == Button5)
        step = button == Button4 ? -1 : 1;
    else if (button == Button1 && id != kHoverPresetName)
        step = id == kHoverPresetPrev ? -1 : 1;
    if (step == 0) return false;
    stepPreset(step);
    engaged = true;
    return true;
}

bool Gui::pressKnob(int k, unsigned button, double seconds, double py) {
    const int p = KPARAM[k];
    if (button == Button4 || button == Button5) {
        setKnob(k, knob01(p, getValue(p)) + (button == Button4 ? kWheelStep : -kWheelStep));
        return true;
    }
    if (button != Button1) return false;
    if (lastClickKnob == k && seconds - lastClickTime < kDoubleClickSeconds) {
        resetKnob(k);
    } else {
        dragKnob = k;
        dragY = py;
        dragPos = knob01(p, getValue(p));
        for (int j = 0; j < 4; ++j) dragHeads[j] = getValue(kParHead1 + j);
        gestureHeads(k, true);
    }
    engaged = true;
    lastClickKnob = k;
    lastClickTime = seconds;
    return true;
}

bool Gui::motion(int px, int py) {
    if (width <= 0) return false;
    const double s = width / kPanelW;
    if (dragKnob >= 0) {
        setKnob(dragKnob, dragPos + ((dragY - py) / kDragTravel) / s);
        return true;
    }
    const int id = hitTest(px / s, py / s);
    engaged = id != kHoverNone;
    const bool changed = id != hover;
    hover = id;
    return changed;
}

std::string Gui::changeKey() const {
    // A fixed buffer: 25 values, then the pointer state; length capped at 399.
    char buf[400];
    int len = 0;
    auto add = [&](int n) { len = std::min(399, len + std::max(0, n)); };
    for (int id = 0; id < kParCount; ++id)
        if (len <= 398) add(std::snprintf(buf + len, sizeof buf - len, "%.4g|", getValue(id)));
    if (len <= 398)
        add(std::snprintf(buf + len, sizeof buf - len, "%d|%d|%d|%d|%.3f", dragKnob, hover,
                          engaged ? 1 : 0, width, level));
    std::string key(buf, len);
    if (statusText) key += statusText();
    // The field's name can change with a value that the key's four digits do not show.
    if (presetName) {
        key += '|';
        key += presetName();
    }
    return key;
}

} // namespace trevakgui
