// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The X error guard and the editors' X connections.
//
// Xlib's error handler is one process-wide function, and a host has its own connections and its
// own handler. The editor therefore installs its handler only while it makes X calls (inside a
// Guard): errors on the editors' own connections are swallowed (a window the host destroyed under
// us is no reason to abort the host), errors on any other connection go to the handler that was
// installed before. The outermost guard syncs every registered connection before it leaves, so
// errors caused inside it arrive while the handler is still ours. Guards nest per thread.

struct _XDisplay;

namespace tsx {

class Guard {
public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// Opens the default display and registers it; null when there is no X server. Inside a Guard.
_XDisplay* openDisplay();
// Syncs, unregisters and closes a connection. Inside a Guard.
void closeDisplay(_XDisplay* d);
// Waits until the server has handled everything sent on d (errors included). Inside a Guard.
void sync(_XDisplay* d);
// Width in pixels of the default screen of d (with several monitors, the whole X screen).
int screenWidth(_XDisplay* d);

} // namespace tsx
