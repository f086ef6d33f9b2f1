// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "editor/xguard.h"

#include <vector>

#include "editor/xregistry.h"

namespace tsx {

Reg& reg() {
    static Reg r;
    return r;
}

Handler& prevH() {
    thread_local Handler h = nullptr;
    return h;
}

int& depth() {
    thread_local int d = 0;
    return d;
}

int onError(Display* d, XErrorEvent* e) {
    {
        Reg& r = reg();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.displays.count(d)) return 0;
    }
    Handler prev = prevH();
    if (prev && prev != onError) return prev(d, e);
    return 0;
}

Guard::Guard() {
    if (depth()++ > 0) return;
    Handler before = XSetErrorHandler(onError);
    prevH() = before == onError ? nullptr : before;
}

Guard::~Guard() {
    if (--depth() > 0) return;
    std::vector<Display*> all;
    {
        Reg& r = reg();
        std::lock_guard<std::mutex> lock(r.mutex);
        all.assign(r.displays.begin(), r.displays.end());
    }
    for (Display* d : all) XSync(d, False);
    Handler current = XSetErrorHandler(prevH());
    // Someone installed a handler of their own while we were inside: leave theirs in place.
    if (current != onError) XSetErrorHandler(current);
    prevH() = nullptr;
}

Display* openDisplay() {
    Guard nested;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    Reg& r = reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.displays.insert(d);
    return d;
}

void closeDisplay(Display* d) {
    Guard nested;
    XSync(d, False);
    {
        Reg& r = reg();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.displays.erase(d);
    }
    XCloseDisplay(d);
}

void sync(Display* d) { XSync(d, False); }

int screenWidth(Display* d) { return DisplayWidth(d, DefaultScreen(d)); }

} // namespace tsx
