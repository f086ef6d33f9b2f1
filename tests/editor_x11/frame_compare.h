// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What an editor window shows on the server, against the same frame drawn off-screen by the
// editor library.

#include "tests/editor_x11/x_fixture.h"

#include <cairo.h>
#include <cstdint>
#include <string>

namespace xtest {

// The window's pixels as an RGB24 cairo surface (the caller destroys it).
cairo_surface_t* grab(Display* d, Window w, int width, int height);

uint32_t pixel(cairo_surface_t* s, int x, int y);

// The same frame drawn off-screen by the editor library from the instance's parameters, with
// the given status line and preset field text (the caller destroys it).
cairo_surface_t* offscreen(const Editor& ed, int width, int height, const std::string& status,
                           const std::string& preset);

// Pixels in rows y0 .. y1 - 1 whose largest channel difference exceeds 24 (antialiased edges of
// the server's XRender and cairo's own rasteriser may differ by a few levels); the largest
// difference seen goes to *worst when given.
int differingPixels(cairo_surface_t* a, cairo_surface_t* b, int y0, int y1, int* worst = nullptr);

} // namespace xtest
