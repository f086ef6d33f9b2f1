// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's X11 child window and its cairo surface. Main thread, inside a tsx::Guard, with the
// instance's guiMutex held.

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "editor/gui.h"

namespace trevakgui {

Gui::~Gui() {
    closeWindow();
    if (panel) cairo_surface_destroy(panel);
    panel = nullptr;
}

// Creates the (unmapped) window under parentWin (0 = the root window) with its surface, and
// decodes the panel picture if this Gui has none yet.
void Gui::openWindow(Display* d, unsigned long parentWin, int32_t w, int32_t h) {
    width = w;
    height = h;
    dpy = d;
    const int screen = DefaultScreen(d);
    parent = parentWin ? parentWin : RootWindow(d, screen);
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;  // no server-side clearing: every pixel comes from a frame
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       LeaveWindowMask | StructureNotifyMask;
    // X refuses windows of size 0; the window is made 1 pixel large and drawn as nothing.
    win = XCreateWindow(d, parent, 0, 0, w > 0 ? w : 1, h > 0 ? h : 1, 0, CopyFromParent,
                        InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attrs);
    surface = cairo_xlib_surface_create(d, win, DefaultVisual(d, screen), w, h);
    if (!panel) panel = decodePanel();
}

// Frees the surfaces and destroys the window. A window already gone (the host destroyed it and a
// tick saw the DestroyNotify) has win = 0 and is not destroyed again.
void Gui::closeWindow() {
    if (surface) cairo_surface_destroy(surface);
    surface = nullptr;
    if (scaled) cairo_surface_destroy(scaled);
    scaled = nullptr;
    scaledFor = 0;
    if (win && dpy) XDestroyWindow(dpy, win);
    win = 0;
}

void Gui::show() {
    if (!win || !surface) return;
    XMapWindow(dpy, win);
    XFlush(dpy);
}

void Gui::hide() {
    if (!win) return;
    XUnmapWindow(dpy, win);
    XFlush(dpy);
}

void Gui::resize(int32_t w, int32_t h) {
    width = w;
    height = h;
    if (!surface) return;
    XResizeWindow(dpy, win, w, h);
    cairo_xlib_surface_set_size(surface, w, h);
    present(*this);
}

void present(Gui& g) {
    if (!g.surface || g.width <= 0) return;
    cairo_t* cr = cairo_create(g.surface);
    cairo_push_group(cr);
    g.drawTo(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(g.surface);
    XFlush(g.dpy);
}

} // namespace trevakgui
