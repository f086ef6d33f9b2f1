// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "editor/xguard.h"

#include <cstddef>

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
    // Every registered connection is synced, a batch at a time copied under the lock (XSync may
    // call onError, which takes it) into storage of its own: a destructor must not allocate, as it
    // cannot report that memory ran out.
    constexpr size_t kBatch = 16;
    Display* batch[kBatch];
    for (Display* after = nullptr;;) {
        size_t n = 0;
        {
            Reg& r = reg();
            std::lock_guard<std::mutex> lock(r.mutex);
            auto it = after ? r.displays.upper_bound(after) : r.displays.begin();
            for (; it != r.displays.end() && n < kBatch; ++it) batch[n++] = *it;
        }
        for (size_t k = 0; k < n; ++k) XSync(batch[k], False);
        if (n < kBatch) break;
        after = batch[n - 1];
    }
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
    try {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.displays.insert(d);
    } catch (...) {  // no memory to register it: a connection nobody guards is closed again
        XCloseDisplay(d);
        return nullptr;
    }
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
