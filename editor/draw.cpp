// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// One editor frame: the panel picture scaled to the window, the state-dependent parts over it in
// panel units, and the status strip under it in strip units.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/gui.h"
#include "editor/layout.h"
#include "editor/palette.h"
#include "editor/texts.h"
#include "trevak_version.h"

namespace trevakgui {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A switch parameter counts as on above 0.5.
bool isOn(const ValueFn& get, int id) { return get(id) > 0.5; }

// The RECORD window: two green bars that grow from both ends toward the centre (x 330) with the
// level, the way a magic eye's shadow closes; they meet at level 1 (wire saturation).
void drawEye(cairo_t* cr, double level) {
    // z sets each bar's width as 120 z. Level 0 or below gives 0.12 (14.4 units). Level 0.25 gives
    // sqrt 0.5, so z = 0.31. Level 1 or more caps z at 0.5, so the bars reach from 270 and from
    // 390 to 330 and meet.
    const double z = level <= 0 ? 0.12 : 0.12 + 0.38 * std::min(1.0, std::sqrt(level));
    // Vertical gradient across the window's height, brightest and most opaque in the middle.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, 113, 0, 143);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.25, 0.85, 0.45, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 0.45, 1.0, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.25, 0.85, 0.45, 0.55);
    cairo_set_source(cr, glow);
    const double w = 120 * z;
    cairo_rectangle(cr, 270, 116, w, 24);
    cairo_fill(cr);
    cairo_rectangle(cr, 390 - w, 116, w, 24);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // Beyond 1.05, a patch over the centre seam fades in. Its alpha is (level - 1) times 0.6,
    // capped at 0.6: level 1.5 gives 0.3, and level 2 reaches the cap.
    if (level > 1.05) {
        setColour(cr, colour::kOverload, std::min(0.6, (level - 1) * 0.6));
        cairo_rectangle(cr, 324, 116, 12, 24);
        cairo_fill(cr);
    }
}

// A push button: body, bottom strip, caption, and a lamp when lit. A lit button sits `o` units
// lower, pressed in.
struct ButtonShape {
    double bodyW, bodyH, bodyTop;  // body top relative to the centre (unpressed)
    double stripInset, stripTop;   // strip inset from the body's sides, top relative to centre
    double captionSize, captionBaseline;
    double lampDx, lampDy;
};
// Field order as in ButtonShape: body width, height and top; strip inset and top; caption size and
// baseline; lamp offset.
constexpr ButtonShape kModeButton{74, 31, -17, 3, 11, 12.5, 5, 29, -9};
constexpr ButtonShape kHeadButton{56, 27, -15, 3, 9, 14, 5, 20, -7};

void drawButton(cairo_t* cr, const ButtonShape& b, double x, double y, const char* caption,
                bool lit) {
    // The offset o moves body, strip, caption and lamp together, so a lit button is drawn pressed
    // in as one piece.
    const double o = lit ? 3 : 0;
    cairo_save(cr);
    roundedRect(cr, x - b.bodyW / 2, y + b.bodyTop + o, b.bodyW, b.bodyH, 4);
    setColour(cr, lit ? colour::kBodyLit : colour::kBodyUnlit);
    cairo_fill(cr);
    cairo_rectangle(cr, x - b.bodyW / 2 + b.stripInset, y + b.stripTop + o,
                    b.bodyW - 2 * b.stripInset, 3);
    setColour(cr, lit ? colour::kStripLit : colour::kStripUnlit);
    cairo_fill(cr);
    setColour(cr, colour::kCaption);
    text(cr, caption, x, y + b.captionBaseline + o, b.captionSize, true, Align::Centre);
    if (lit) {
        cairo_arc(cr, x + b.lampDx, y + b.lampDy + o, 3, 0, 2 * kPi);
        setColour(cr, colour::kLamp);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The parameter is rounded, and anything outside 1 or 2 (2 and above clamp to 2, below 1 to 0) is
// folded in, so the result always indexes the three mode buttons.
int litMode(const ValueFn& get) {
    const long m = std::lround(get(kParMode));
    return m >= 2 ? 2 : (m == 1 ? 1 : 0);
}

void drawModeButtons(cairo_t* cr, const ValueFn& get) {
    const int lit = litMode(get);
    for (int i = 0; i < 3; ++i)
        drawButton(cr, kModeButton, WSMODE[i].x, WSMODE[i].y, MODEN[i], i == lit);
}

void drawDelayLabels(cairo_t* cr, const ValueFn& get) {
    setColour(cr, colour::kDelayLabel);
    for (int j = 0; j < 4; ++j) {
        char label[16];
        delayLabel(label, headDelay(get, j));
        text(cr, label, WSHEADX[j], 66, 10, false, Align::Centre);
    }
}

void drawHeadButtons(cairo_t* cr, const ValueFn& get) {
    for (int j = 0; j < 4; ++j) {
        char caption[12]; // room for any int: GCC cannot always see that j + 1 is a digit
        std::snprintf(caption, sizeof caption, "%d", j + 1);
        // Each head has a feedback and a playback button in two rows; their on-states come from
        // consecutive parameters starting at kParFeed1 and kParPlay1.
        drawButton(cr, kHeadButton, WSHEADX[j], kFeedbackRowY, caption, isOn(get, kParFeed1 + j));
        drawButton(cr, kHeadButton, WSHEADX[j], kPlaybackRowY, caption, isOn(get, kParPlay1 + j));
    }
}

// Outline around a hovered button, tracing the edge of its recess in the picture.
void drawButtonHover(cairo_t* cr, int hover) {
    double x, y, w, h;
    if (hover >= kHoverMode0 && hover <= kHoverMode0 + 2) {
        x = WSMODE[hover].x, y = WSMODE[hover].y, w = 74, h = 34;
    } else if (hover >= kHoverFeedback0 && hover <= 29 && hover % 10 < 4) {
        x = WSHEADX[hover % 10], y = hover <= 19 ? kFeedbackRowY : kPlaybackRowY, w = 56, h = 30;
    } else {
        return;
    }
    // The outline sits 4 units outside the given size on every side, e.g. 82 x 42 for a mode
    // button.
    roundedRect(cr, x - (w + 8) / 2, y - (h + 8) / 2, w + 8, h + 8, 6);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, colour::kHighlight);
    cairo_stroke(cr);
}

void drawLever(cairo_t* cr, Point pivot, bool up, bool hovered) {
    // The lever points 30 units up from its pivot when on and 30 down when off.
    const double tipY = pivot.y + (up ? -30 : 30);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    setColour(cr, colour::kLever);
    cairo_move_to(cr, pivot.x, pivot.y);
    cairo_line_to(cr, pivot.x, tipY);
    cairo_stroke(cr);
    cairo_arc(cr, pivot.x, tipY, 7, 0, 2 * kPi);
    setColour(cr, colour::kLeverTip);
    cairo_fill(cr);
    if (hovered) {
        cairo_arc(cr, pivot.x, pivot.y, 38, 0, 2 * kPi);
        cairo_set_line_width(cr, 2.5);
        setColour(cr, colour::kHighlight);
        cairo_stroke(cr);
    }
}

void drawKnobs(cairo_t* cr, const ValueFn& get, int dragKnob, int hover) {
    for (int k = 0; k < kKnobCount; ++k) {
        const KnobSpot& s = WSKNOB[k];
        const int p = KPARAM[k];
        cairo_save(cr);
        cairo_translate(cr, s.x, s.y);
        // The knob position (0..1) becomes an angle in degrees, converted to radians; rotating
        // about the knob centre lets the pointer be drawn straight up along negative y.
        cairo_rotate(cr, knobAngleDeg(knob01(p, get(p))) * kPi / 180);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 4);
        setColour(cr, colour::kPointer);
        // The pointer runs from 15 % to 68 % of the knob radius.
        cairo_move_to(cr, 0, -0.15 * s.r);
        cairo_line_to(cr, 0, -0.68 * s.r);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The ring shows both while this knob is dragged and while the pointer hovers over it.
        if (k == dragKnob || k == hover - kHoverKnob0) {
            cairo_new_path(cr);
            cairo_arc(cr, s.x, s.y, 1.15 * s.r, 0, 2 * kPi);
            cairo_set_line_width(cr, 3);
            setColour(cr, colour::kHighlight);
            cairo_stroke(cr);
        }
    }
}

void arrow(cairo_t* cr, const StripBox& b, bool left, bool lit) {
    // A filled triangle 16 units tall centred in the box; for a left arrow the tip is at cx - 8.
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2, h = 8;
    cairo_new_path(cr);
    cairo_move_to(cr, cx + (left ? h : -h), cy - h);
    cairo_line_to(cr, cx + (left ? -h : h), cy);
    cairo_line_to(cr, cx + (left ? h : -h), cy + h);
    cairo_close_path(cr);
    setColour(cr, lit ? colour::kHighlight : colour::kCpu);
    cairo_fill(cr);
}

void drawPresetField(cairo_t* cr, const Gui& g) {
    // Without a name callback, the whole field, arrows included, is left out.
    if (!g.presetName) return;
    const std::string name = g.presetName();
    setColour(cr, colour::kVersion);
    text(cr, "PRESET", kPresetPrevBox.x0 - 8, 50, 12, false, Align::Right);
    arrow(cr, kPresetPrevBox, true, g.hover == kHoverPresetPrev);
    arrow(cr, kPresetNextBox, false, g.hover == kHoverPresetNext);
    setColour(cr, g.hover == kHoverPresetName ? colour::kHighlight : colour::kSummary);
    text(cr, name.c_str(), (kPresetNameBox.x0 + kPresetNameBox.x1) / 2, 50, 13.5, true,
         Align::Centre);
}

void drawStrip(cairo_t* cr, const Gui& g, double width) {
    // The strip has its own unit width kStripW, scaled to the window's width. It is moved down by
    // the panel's height in pixels (kPanelH times width / kPanelW), so it starts right under the
    // picture.
    const double t = width / kStripW;
    cairo_save(cr);
    cairo_translate(cr, 0, kPanelH * (width / kPanelW));
    cairo_scale(cr, t, t);
    cairo_rectangle(cr, 0, 0, kStripW, kStripH);
    setColour(cr, colour::kStatusStrip);
    cairo_fill(cr);
    setColour(cr, colour::kVersion);
    text(cr, "PLUGIN VERSION " TREVAK_VERSION, 16, 20, 12, false, Align::Left);
    if (g.statusText) {
        const std::string status = g.statusText();
        setColour(cr, colour::kCpu);
        text(cr, status.c_str(), 1184, 20, 12, false, Align::Right);
    }
    // Fixed buffers that modeSummary and recordLine fill before drawing.
    char summary[300];
    modeSummary(summary, g.getValue);
    setColour(cr, colour::kSummary);
    text(cr, summary, 16, 50, 13.5, true, Align::Left);
    char record[260];
    recordLine(record, g.getValue, g.level);
    setColour(cr, colour::kRecord);
    text(cr, record, 16, 76, 12.5, false, Align::Left);
    drawPresetField(cr, g);
    cairo_restore(cr);
}

// Keeps a copy of the panel scaled to the window; rebuilt only when the scale changes.
void refreshScaled(Gui& g, double s) {
    // The cache is reused only for exactly the same scale, so any change of window width rebuilds
    // it.
    if (g.scaled && g.scaledFor == s) return;
    if (g.scaled) cairo_surface_destroy(g.scaled);
    g.scaled =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(kPanelW * s)),
                                   static_cast<int>(std::ceil(kPanelH * s)));
    cairo_t* cr = cairo_create(g.scaled);
    cairo_scale(cr, s, s);
    // The picture is resampled once here; later frames only copy the cached surface.
    cairo_set_source_surface(cr, g.panel, 0, 0);
    cairo_rectangle(cr, 0, 0, kPanelW, kPanelH);
    cairo_fill(cr);
    cairo_destroy(cr);
    g.scaledFor = s;
}

} // namespace

void Gui::drawTo(cairo_t* cr) {
    if (width <= 0) return;  // nothing to scale to
    const double s = width / kPanelW;
    const ValueFn& get = getValue;
    cairo_save(cr);
    setColour(cr, colour::kBackground);
    // The background is painted first, so any area that neither the picture nor the strip covers
    // shows that colour.
    cairo_paint(cr);
    if (panel) {  // without a picture the frame stands on the background colour
        refreshScaled(*this, s);
        // The cached surface is placed in device pixels, before the panel scale is applied, so it
        // is copied one to one.
        cairo_set_source_surface(cr, scaled, 0, 0);
        cairo_rectangle(cr, 0, 0, kPanelW * s, kPanelH * s);
        cairo_fill(cr);
    }
    cairo_save(cr);
    // All overlays below are in panel units; the restore that follows returns to pixels before the
    // strip sets its own scale.
    cairo_scale(cr, s, s);
    drawEye(cr, level);
    drawModeButtons(cr, get);
    drawDelayLabels(cr, get);
    drawHeadButtons(cr, get);
    drawButtonHover(cr, hover);
    drawLever(cr, kMainsPivot, isOn(get, kParMains), hover == kHoverMains);
    drawLever(cr, kLinkPivot, isOn(get, kParLink), hover == kHoverLink);
    drawKnobs(cr, get, dragKnob, hover);
    cairo_restore(cr);
    drawStrip(cr, *this, width);
    // Restoring the outer save hands cr back with the transform it had on entry.
    cairo_restore(cr);
}

} // namespace trevakgui
