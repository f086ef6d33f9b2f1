// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The static panel artwork, drawn in panel units (2850 x 240) from the editor's layout tables.
// Everything that changes with the state (buttons, levers, pointers, the eye) is the editor's;
// this draws what stays: plate, logo, captions, scales, knob caps, recesses, sockets.

#include <cairo.h>

#include "editor/paint.h"

namespace panelgen {

using trevakgui::Align;
using trevakgui::Rgb;

// The artwork's own colours.
inline constexpr Rgb kPlateTop{58, 68, 61}, kPlateBottom{36, 44, 39};
inline constexpr Rgb kGold{201, 163, 86}, kGoldDark{134, 104, 48};
inline constexpr Rgb kLegend{228, 222, 204};    // captions on the plate
inline constexpr Rgb kLegendDim{176, 174, 158}; // scale ends and small print
inline constexpr Rgb kRecess{17, 20, 18};

void drawPlate(cairo_t* cr);          // plate, border, screws, group dividers
void drawLogo(cairo_t* cr);           // the logo block at the far left
void drawRecordWindow(cairo_t* cr);   // the magic-eye window
void drawKnobArt(cairo_t* cr);        // knob caps, ticks, captions, scale ends
void drawSwitchArt(cairo_t* cr);      // mode and head recesses, lever sockets and legends

inline void drawPanel(cairo_t* cr) {
    drawPlate(cr);
    drawLogo(cr);
    drawRecordWindow(cr);
    drawKnobArt(cr);
    drawSwitchArt(cr);
}

// Text with letter spacing (engraved legends), centred on x.
void spacedText(cairo_t* cr, const char* s, double x, double y, double size, bool bold,
                double spacing);

} // namespace panelgen
