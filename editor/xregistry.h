// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The registry of the editors' X connections and the guard's per-thread state, behind the Guard
// of editor/xguard.h.

#include <X11/Xlib.h>

#include <mutex>
#include <set>

namespace tsx {

// Every X connection opened by an editor and not yet closed; process-wide, made on first use. The
// mutex is never held across an X call, because onError takes it while Xlib reports an error.
struct Reg {
    std::mutex mutex;
    std::set<Display*> displays;
};
Reg& reg();

using Handler = XErrorHandler;
// The handler installed before this thread's outermost guard (null if none), and the nesting depth.
Handler& prevH();
int& depth();

// The handler a guard installs: swallows errors on registered connections, hands the rest on.
int onError(Display* d, XErrorEvent* e);

} // namespace tsx
