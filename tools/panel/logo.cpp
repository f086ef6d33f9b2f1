// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The logo block at the far left: a drum emblem seen from above (wire winding, four playback
// heads and the erase magnet around it) over the product name.

#include <cmath>

#include "tools/panel/artwork.h"

namespace panelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCx = 137, kCy = 74, kDrumR = 31;

void plaque(cairo_t* cr) {
    trevakgui::roundedRect(cr, 38, 26, 198, 188, 8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 26, 0, 214);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.11, 0.13, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.07, 0.085, 0.078);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.6);
    trevakgui::setColour(cr, kGold);
    cairo_stroke(cr);
}

// A head or magnet block on the drum's rim at `deg` degrees clockwise from the top.
void rimBlock(cairo_t* cr, double deg, double w, double h, trevakgui::Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, kCx, kCy);
    cairo_rotate(cr, deg * kPi / 180);
    cairo_rectangle(cr, -w / 2, -kDrumR - h - 1.5, w, h);
    trevakgui::setColour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

void emblem(cairo_t* cr) {
    cairo_pattern_t* steel = cairo_pattern_create_radial(kCx - 9, kCy - 10, 2, kCx, kCy, kDrumR);
    cairo_pattern_add_color_stop_rgb(steel, 0, 0.62, 0.64, 0.63);
    cairo_pattern_add_color_stop_rgb(steel, 1, 0.22, 0.24, 0.23);
    cairo_arc(cr, kCx, kCy, kDrumR, 0, 2 * kPi);
    cairo_set_source(cr, steel);
    cairo_fill(cr);
    cairo_pattern_destroy(steel);
    cairo_set_line_width(cr, 0.7);
    for (double r = 9; r < kDrumR - 2; r += 3.2) {  // the wire winding
        cairo_arc(cr, kCx, kCy, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.05, 0.06, 0.05, 0.35);
        cairo_stroke(cr);
    }
    cairo_arc(cr, kCx, kCy, 5, 0, 2 * kPi);  // hub
    trevakgui::setColour(cr, kGold);
    cairo_fill(cr);
    cairo_arc(cr, kCx, kCy, kDrumR, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.2);
    trevakgui::setColour(cr, kGold);
    cairo_stroke(cr);
    for (int j = 0; j < 4; ++j) rimBlock(cr, 40 + 30 * j, 7, 6, kLegend);  // playback heads
    rimBlock(cr, -40, 8, 6, kGold);                                         // record head
    rimBlock(cr, -95, 10, 5, {170, 60, 44});                                // erase magnet
}

void name(cairo_t* cr) {
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, "TREVAK", 137, 140, 27, true, 3.2);
    cairo_set_line_width(cr, 1.2);
    trevakgui::setColour(cr, kGold);
    cairo_move_to(cr, 62, 150.5);
    cairo_line_to(cr, 212, 150.5);
    cairo_stroke(cr);
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, "MIRVALDE", 137, 170, 14.5, false, 5.2);
    trevakgui::setColour(cr, kLegendDim);
    spacedText(cr, "TUBE DRUM ECHO", 137, 189, 8.5, true, 2.4);
    trevakgui::setColour(cr, kGold);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9.5);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "mossgrove", &e);
    cairo_move_to(cr, 137 - e.width / 2 - e.x_bearing, 205);
    cairo_show_text(cr, "mossgrove");
}

} // namespace

void drawLogo(cairo_t* cr) {
    plaque(cr);
    emblem(cr);
    name(cr);
}

} // namespace panelgen
