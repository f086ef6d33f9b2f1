// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Small cairo helpers shared by the frame drawing and the panel generator: colours given as
// 0..255 triples, rounded rectangles and text placed by its ink extents.

#include <cairo.h>

namespace trevakgui {

struct Rgb {
    int r, g, b;
};

inline void setColour(cairo_t* cr, Rgb c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

inline void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

enum class Align { Left, Centre, Right };

// Draws text in the toy "Sans" face with its baseline at y; x is the left edge, centre or right
// edge of the ink according to align.
inline void text(cairo_t* cr, const char* s, double x, double y, double size, bool bold,
                 Align align) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    double left = x - e.x_bearing;
    if (align == Align::Centre) left = x - e.width / 2 - e.x_bearing;
    if (align == Align::Right) left = x - e.width - e.x_bearing;
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, s);
}

} // namespace trevakgui
