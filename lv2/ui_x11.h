// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What the LV2 editor face needs to know about X windows that the CLAP gui extension does not
// tell: which child window the editor made inside the host's window (LV2 hands that id to the
// host), and the size the host gave it. One connection of our own, registered with the editor's
// X error guard so that a window the host destroyed is no reason to abort. Main thread.

#include <vector>

struct _XDisplay;

namespace tlv2 {

class XWatch {
public:
    XWatch();  // opens the default display; ok() is false without an X server
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    std::vector<unsigned long> children(unsigned long parent);
    // The first child of parent that is not in before, or 0.
    unsigned long newChild(unsigned long parent, const std::vector<unsigned long>& before);
    // The window's current size; false when it is gone.
    bool size(unsigned long win, int& w, int& h);

private:
    _XDisplay* dpy_ = nullptr;
};

} // namespace tlv2
