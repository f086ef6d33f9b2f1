// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/editor_x11/frame_compare.h"

#include "editor/gui.h"

#include <X11/Xutil.h> // XGetPixel, XDestroyImage
#include <algorithm>
#include <cstdlib>

namespace xtest {

// The window's pixels as an RGB24 cairo surface (the caller destroys it).
cairo_surface_t* grab(Display* d, Window w, int width, int height) {
    XImage* img = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!img) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo wants a flush before its pixel data is written directly and a mark_dirty after, so
    // both calls bracket the copy loop.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff;
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
}

// Reads the 32-bit word at row y, column x, without bounds checks, so x and y must lie inside the
// surface.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x] &
           0xffffff;
}

// The same frame drawn off-screen by the editor library, from the instance's parameters.
cairo_surface_t* offscreen(const Editor& ed, int width, int height, const std::string& status,
                           const std::string& preset) {
    trevakgui::Gui g;
    // Captures ed by reference, which holds only because the Gui lives no longer than this call.
    g.getValue = [&ed](int id) { return ed.param(static_cast<clap_id>(id)); };
    g.statusText = [status] { return status; };
    g.presetName = [preset] { return preset; };
    g.width = width;
    g.height = height;
    g.panel = trevakgui::decodePanel();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    g.drawTo(cr);
    cairo_destroy(cr);
    // Flushes so that the finished drawing is in the surface's memory before callers read it.
    cairo_surface_flush(s);
    return s;
}

namespace {

int channelDiff(uint32_t a, uint32_t b) {
    int m = 0;
    // Looks at the low three bytes only; for example, 0x191b1f against 0x191b30 gives 17.
    for (int shift : {0, 8, 16})
        m = std::max(m, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
    return m;
}

} // namespace

int differingPixels(cairo_surface_t* a, cairo_surface_t* b, int y0, int y1, int* worst) {
    // Width comes from a alone, so b must be at least as wide, and both surfaces must hold rows up
    // to y1 - 1.
    const int width = cairo_image_surface_get_width(a);
    int differing = 0, most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < width; ++x) {
            const int d = channelDiff(pixel(a, x, y), pixel(b, x, y));
            most = std::max(most, d);
            // Counts a pixel only above 24, so a difference of 17 passes and 25 counts.
            differing += d > 24;
        }
    if (worst) *worst = most;
    return differing;
}

} // namespace xtest
