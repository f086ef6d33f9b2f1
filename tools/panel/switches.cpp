// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The switch groups: MODE recesses, the HEADS matrix (feedback and playback rows), and the two
// lever switches LINK and MAINS with their sockets.

#include <cmath>
#include <cstdio>

#include "editor/layout.h"
#include "tools/panel/artwork.h"

namespace panelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A dark recess the editor's push button sits in, with a shadowed upper edge.
void recess(cairo_t* cr, double cx, double cy, double w, double h) {
    trevakgui::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, 6);
    trevakgui::setColour(cr, kRecess);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_stroke(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, cy - h / 2, 0, cy - h / 2 + 7);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    trevakgui::roundedRect(cr, cx - w / 2 + 1, cy - h / 2 + 1, w - 2, 7, 5);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

void modeGroup(cairo_t* cr) {
    for (const trevakgui::Point& c : trevakgui::WSMODE) recess(cr, c.x, c.y, 82, 42);
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, "MODE", trevakgui::WSMODE[0].x, 44, 11.5, true, 1.6);
}

void headsGroup(cairo_t* cr) {
    using trevakgui::WSHEADX;
    for (double x : WSHEADX) {
        recess(cr, x, trevakgui::kFeedbackRowY, 64, 38);
        recess(cr, x, trevakgui::kPlaybackRowY, 64, 38);
    }
    const double mid = (WSHEADX[0] + WSHEADX[3]) / 2;
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, "HEADS", mid, 28, 11.5, true, 1.6);
    trevakgui::setColour(cr, kLegendDim);
    for (int j = 0; j < 4; ++j) {
        char n[12]; // room for any int: GCC cannot always see that j + 1 is a digit
        std::snprintf(n, sizeof n, "%d", j + 1);
        trevakgui::text(cr, n, WSHEADX[j], 48, 11, true, Align::Centre);
    }
    // Thin rules tie the rows to their captions.
    cairo_set_line_width(cr, 1);
    trevakgui::setColour(cr, kGoldDark);
    cairo_move_to(cr, mid - 150, 34.5);
    cairo_line_to(cr, mid - 40, 34.5);
    cairo_move_to(cr, mid + 40, 34.5);
    cairo_line_to(cr, mid + 150, 34.5);
    cairo_stroke(cr);
    trevakgui::setColour(cr, kLegend);
    trevakgui::text(cr, "FEEDBACK", WSHEADX[0] - 42, trevakgui::kFeedbackRowY + 4, 10, true,
                    Align::Right);
    trevakgui::text(cr, "PLAYBACK", WSHEADX[0] - 42, trevakgui::kPlaybackRowY + 4, 10, true,
                    Align::Right);
}

// The socket a lever pivots in: a light grey boss with a dark bore.
void socket(cairo_t* cr, trevakgui::Point c) {
    cairo_arc(cr, c.x + 0.6, c.y + 2, 15, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(c.x - 5, c.y - 5, 1, c.x, c.y, 14);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.90, 0.90, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.62, 0.62, 0.60);
    cairo_arc(cr, c.x, c.y, 14, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, c.x, c.y, 6.5, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.15);
    cairo_fill(cr);
}

void lever(cairo_t* cr, trevakgui::Point c, const char* caption, const char* up, const char* down,
           const char* note) {
    socket(cr, c);
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, caption, c.x, 62, 11.5, true, 1.6);
    trevakgui::setColour(cr, kLegendDim);
    trevakgui::text(cr, up, c.x, 84, 10, false, Align::Centre);
    trevakgui::text(cr, down, c.x, 183, 10, false, Align::Centre);
    trevakgui::text(cr, note, c.x, 203, 9.5, false, Align::Centre);
}

} // namespace

void drawSwitchArt(cairo_t* cr) {
    modeGroup(cr);
    headsGroup(cr);
    lever(cr, trevakgui::kLinkPivot, "LINK", "on", "off", "heads together");
    lever(cr, trevakgui::kMainsPivot, "MAINS", "60 Hz", "50 Hz", "drum speed");
}

} // namespace panelgen
