// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/ui_x11.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

#include "editor/xguard.h"

namespace tlv2 {

// The Guard is held while the display opens and, in the destructor, while it closes, so X errors
// during either go to the editor's X error guard.
XWatch::XWatch() {
    tsx::Guard guard;
    dpy_ = tsx::openDisplay();
}

XWatch::~XWatch() {
    if (!dpy_) return;
    tsx::Guard guard;
    tsx::closeDisplay(dpy_);
}

std::vector<unsigned long> XWatch::children(unsigned long parent) {
    std::vector<unsigned long> list;
    // A failed open (null display) or a parent id of 0 gives an empty list without asking the
    // server.
    if (!dpy_ || !parent) return list;
    tsx::Guard guard;
    Window root = 0, up = 0, *kids = nullptr;
    unsigned count = 0;
    // XQueryTree fails when the parent no longer exists. When there are no children, kids is null,
    // so nothing needs freeing.
    if (!XQueryTree(dpy_, parent, &root, &up, &kids, &count) || !kids) return list;
    const std::unique_ptr<Window, int (*)(void*)> owned(kids, XFree);  // also when assign throws
    list.assign(kids, kids + count);
    return list;
}

unsigned long XWatch::newChild(unsigned long parent, const std::vector<unsigned long>& before) {
    // Children come back in the server's stacking order, bottom first, so the lowest unseen child
    // wins; 0 if none is new or the parent is gone.
    for (unsigned long w : children(parent))
        if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    return 0;
}

bool XWatch::size(unsigned long win, int& w, int& h) {
    if (!dpy_ || !win) return false;
    tsx::Guard guard;
    XWindowAttributes attrs{};
    // On failure w and h keep whatever the caller passed in.
    if (!XGetWindowAttributes(dpy_, win, &attrs)) return false;
    w = attrs.width;
    h = attrs.height;
    return true;
}

} // namespace tlv2
