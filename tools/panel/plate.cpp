// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The plate itself: a dark grey-green brushed finish, a thin gold border, corner screws and the
// gold dividers between the control groups.

#include <cmath>
#include <cstdint>

#include "editor/layout.h"
#include "tools/panel/artwork.h"

namespace panelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator, so that the artwork is the same on every run.
struct Lcg {
    uint32_t s = 12345;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

void fillPlate(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, trevakgui::kPanelH);
    cairo_pattern_add_color_stop_rgb(g, 0, kPlateTop.r / 255.0, kPlateTop.g / 255.0,
                                     kPlateTop.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, kPlateBottom.r / 255.0, kPlateBottom.g / 255.0,
                                     kPlateBottom.b / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Fine horizontal streaks, lighter and darker, like brushed sheet metal under paint.
void brush(cairo_t* cr) {
    Lcg rnd;
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 5200; ++i) {
        const double y = rnd.next() * trevakgui::kPanelH;
        const double x = rnd.next() * trevakgui::kPanelW;
        const double len = 40 + rnd.next() * 260;
        const bool light = rnd.next() < 0.5;
        cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0,
                              0.018 + rnd.next() * 0.03);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        cairo_stroke(cr);
    }
}

void border(cairo_t* cr) {
    trevakgui::roundedRect(cr, 4.5, 4.5, trevakgui::kPanelW - 9, trevakgui::kPanelH - 9, 7);
    cairo_set_line_width(cr, 2);
    trevakgui::setColour(cr, kGold);
    cairo_stroke(cr);
    trevakgui::roundedRect(cr, 8, 8, trevakgui::kPanelW - 16, trevakgui::kPanelH - 16, 5);
    cairo_set_line_width(cr, 0.8);
    trevakgui::setColour(cr, kGoldDark, 0.8);
    cairo_stroke(cr);
}

void screw(cairo_t* cr, double x, double y, double slotAngle) {
    cairo_arc(cr, x + 0.8, y + 1.2, 7.5, 0, 2 * kPi);  // shadow
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(x - 2.5, y - 2.5, 0.5, x, y, 7.5);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.91, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.52, 0.50, 0.45);
    cairo_arc(cr, x, y, 7, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, slotAngle);
    cairo_rectangle(cr, -5.5, -0.9, 11, 1.8);
    cairo_set_source_rgba(cr, 0.18, 0.17, 0.15, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A gold rule set into the plate, with a dark line beside it for depth.
void divider(cairo_t* cr, double x) {
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_move_to(cr, x + 1.4, 26);
    cairo_line_to(cr, x + 1.4, 214);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    trevakgui::setColour(cr, kGold);
    cairo_move_to(cr, x, 26);
    cairo_line_to(cr, x, 214);
    cairo_stroke(cr);
}

} // namespace

void drawPlate(cairo_t* cr) {
    fillPlate(cr);
    brush(cr);
    border(cr);
    const double w = trevakgui::kPanelW, h = trevakgui::kPanelH;
    screw(cr, 20, 20, 0.5);
    screw(cr, w - 20, 20, -0.3);
    screw(cr, 20, h - 20, 1.2);
    screw(cr, w - 20, h - 20, 0.9);
    divider(cr, 1560);
    divider(cr, 2055);
}

void spacedText(cairo_t* cr, const char* s, double x, double y, double size, bool bold,
                double spacing) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    // Width of the spaced string: the advances of its letters plus the gaps between them.
    double total = 0;
    int count = 0;
    char one[2] = {0, 0};
    for (const char* p = s; *p; ++p, ++count) {
        one[0] = *p;
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        total += e.x_advance;
    }
    total += spacing * (count > 0 ? count - 1 : 0);
    double pen = x - total / 2;
    for (const char* p = s; *p; ++p) {
        one[0] = *p;
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        cairo_move_to(cr, pen, y);
        cairo_show_text(cr, one);
        pen += e.x_advance + spacing;
    }
}

} // namespace panelgen
