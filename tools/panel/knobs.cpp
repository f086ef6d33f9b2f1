// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Knob caps with their scales, captions and scale ends, and the RECORD window of the magic eye.

#include <cmath>
#include <vector>

#include "editor/layout.h"
#include "tools/panel/artwork.h"

namespace panelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One scale mark; pos is a point on the knob's 0..1 travel. Major marks are longer and thicker
// than minor ones; gold marks are gold, long and thickest.
struct Tick {
    double pos;  // knob position 0..1
    bool major;
    bool gold;
};

// caption goes above the cap; lo and hi are printed at the two ends of the travel.
struct KnobLegend {
    const char* caption;
    const char* lo;
    const char* hi;
};

// Captions and scale ends, in the order of the knob table.
constexpr KnobLegend kLegends[trevakgui::kKnobCount] = {
    {"INPUT", "0", "10"},
    {"LENGTH OF SWELL", "0", "10"},
    {"VOLUME", "0", "10"},
    {"BASS", "\u2212", "+"},
    {"TREBLE", "\u2212", "+"},
    {"LEVEL", "20 mV", "2 V"},
    {"OUTPUT", "\u221224", "+24 dB"},
    {"DRY (TD)", "0", "10"},
    {"VARISPEED", "\u00bc\u00d7", "2\u00d7"},
    {"WOBBLE", "0", "10"},
    {"HEAD 1", "20", "770"},
    {"HEAD 2", "20", "770"},
    {"HEAD 3", "20", "770"},
    {"HEAD 4", "20", "770"},
};

// Marks sit at plain values converted through knob01, so a non-linear scale gets its marks where
// the knob actually points; e.g. LEVEL is major at 20, 200 and 2000 mV. Any other knob gets eleven
// marks from 0.0 to 1.0, major at 0, 0.5 and 1.
std::vector<Tick> ticksFor(int p) {
    using trevakgui::knob01;
    std::vector<Tick> t;
    switch (p) {
    case trevakgui::kParLevel:
        for (double mv : {20, 50, 100, 200, 500, 1000, 2000})
            t.push_back({knob01(p, mv), mv == 20 || mv == 200 || mv == 2000, false});
        break;
    case trevakgui::kParOutput:
        // Marks fall every 6 dB. db % 24 == 0 makes -24, 0 and +24 major, since the C++ remainder
        // of -24 is 0.
        for (int db = -24; db <= 24; db += 6) t.push_back({knob01(p, db), db % 24 == 0, false});
        break;
    case trevakgui::kParVarispeed:
        for (double v : {0.25, 0.35, 0.5, 0.7, 1.4, 2.0})
            t.push_back({knob01(p, v), v == 0.25 || v == 2, false});
        // 1.0 is left out of the list above, so the gold mark is the only one at nominal speed.
        t.push_back({knob01(p, 1.0), true, true});  // nominal speed
        break;
    default:
        if (trevakgui::isHeadParam(p)) {
            // The ends are placed at raw positions 0 and 1, not through knob01. Minor marks follow
            // at 100..700 ms. The gold marks are pushed last, so they are drawn over any minor
            // mark at the same spot.
            t.push_back({0, true, false});
            for (double ms = 100; ms < 770; ms += 100) t.push_back({knob01(p, ms), false, false});
            t.push_back({1, true, false});
            // The evenly spaced default positions of the four heads.
            for (int i = 1; i <= 4; ++i)
                t.push_back({knob01(p, i * trevakgui::kHeadUnitMs), true, true});
        } else {
            for (int i = 0; i <= 10; ++i) t.push_back({i / 10.0, i % 5 == 0, false});
        }
    }
    return t;
}

// Unit vector of a knob position, in panel coordinates (y down).
void direction(double pos, double& dx, double& dy) {
    // Positive angles turn clockwise from straight up: a = 0 gives (0, -1), and a = 90 degrees
    // gives (1, 0), with y growing downward.
    const double a = trevakgui::knobAngleDeg(pos) * kPi / 180;
    dx = std::sin(a);
    dy = -std::cos(a);
}

void drawTicks(cairo_t* cr, const trevakgui::KnobSpot& s, int p) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Tick& t : ticksFor(p)) {
        double dx, dy;
        direction(t.pos, dx, dy);
        // Each mark starts 4.5 units beyond the cap's rim. It is 6.5 long if major or gold, and 4
        // long otherwise.
        const double r0 = s.r + 4.5, r1 = s.r + (t.major || t.gold ? 11 : 8.5);
        cairo_set_line_width(cr, t.gold ? 2.4 : (t.major ? 1.7 : 1.2));
        trevakgui::setColour(cr, t.gold ? kGold : kLegend, t.gold ? 1 : 0.85);
        cairo_move_to(cr, s.x + dx * r0, s.y + dy * r0);
        cairo_line_to(cr, s.x + dx * r1, s.y + dy * r1);
        cairo_stroke(cr);
    }
}

// A cream cap: soft shadow, a darker skirt, a domed top lit from the upper left.
void drawCap(cairo_t* cr, const trevakgui::KnobSpot& s) {
    // Three translucent discs with radii r+3, r+2 and r+1, offset down and right. Their alpha adds
    // up where they overlap, so the shadow darkens toward the cap.
    for (int i = 3; i >= 1; --i) {
        cairo_arc(cr, s.x + 0.5, s.y + 2.5, s.r + i, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
        cairo_fill(cr);
    }
    cairo_arc(cr, s.x, s.y, s.r, 0, 2 * kPi);
    trevakgui::setColour(cr, {158, 148, 120});
    cairo_fill(cr);
    // The dome sits 3.5 units inside the rim, leaving the darker skirt visible as a ring. Its
    // gradient starts up and to the left of centre, so the highlight falls there.
    const double top = s.r - 3.5;
    cairo_pattern_t* dome =
        cairo_pattern_create_radial(s.x - 0.35 * top, s.y - 0.4 * top, 1, s.x, s.y, top * 1.05);
    cairo_pattern_add_color_stop_rgb(dome, 0, 0.985, 0.965, 0.91);
    cairo_pattern_add_color_stop_rgb(dome, 0.7, 0.90, 0.865, 0.765);
    cairo_pattern_add_color_stop_rgb(dome, 1, 0.80, 0.76, 0.65);
    cairo_arc(cr, s.x, s.y, top, 0, 2 * kPi);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    cairo_arc(cr, s.x, s.y, s.r - 0.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.25, 0.22, 0.16, 0.6);
    cairo_stroke(cr);
}

// The caption sits 22 units above the cap's top edge. The scale ends sit 20 units out along the
// directions of positions 0 and 1, moved 4 units down.
void drawLegend(cairo_t* cr, const trevakgui::KnobSpot& s, const KnobLegend& l) {
    trevakgui::setColour(cr, kLegend);
    spacedText(cr, l.caption, s.x, s.y - s.r - 22, 11.5, true, 0.9);
    trevakgui::setColour(cr, kLegendDim);
    double dx, dy;
    const double rr = s.r + 20;
    direction(0, dx, dy);
    trevakgui::text(cr, l.lo, s.x + dx * rr, s.y + dy * rr + 4, 9.5, false, Align::Centre);
    direction(1, dx, dy);
    trevakgui::text(cr, l.hi, s.x + dx * rr, s.y + dy * rr + 4, 9.5, false, Align::Centre);
}

} // namespace

// Knob k takes its spot from WSKNOB, its parameter from KPARAM and its words from kLegends, so all
// three tables must keep the same knob order.
void drawKnobArt(cairo_t* cr) {
    for (int k = 0; k < trevakgui::kKnobCount; ++k) {
        const trevakgui::KnobSpot& s = trevakgui::WSKNOB[k];
        const int p = trevakgui::KPARAM[k];
        drawTicks(cr, s, p);
        drawCap(cr, s);
        drawLegend(cr, s, kLegends[k]);
        // Varispeed also gets a gold "1×" at its nominal-speed mark, at the same radius as the
        // scale ends.
        if (p == trevakgui::kParVarispeed) {
            double dx, dy;
            direction(trevakgui::knob01(p, 1.0), dx, dy);
            trevakgui::setColour(cr, kGold);
            trevakgui::text(cr, "1\u00d7", s.x + dx * (s.r + 20), s.y + dy * (s.r + 20) + 4, 9.5,
                            true, Align::Centre);
        }
    }
    // Centred between knobs 10 and 13, which kLegends names HEAD 1 and HEAD 4.
    const double headsMid = (trevakgui::WSKNOB[10].x + trevakgui::WSKNOB[13].x) / 2;
    trevakgui::setColour(cr, kLegendDim);
    trevakgui::text(cr, "head position \u00b7 ms at 50 Hz", headsMid, 206, 10, false,
                    Align::Centre);
}

// Drawn at fixed panel coordinates: a near-black, gold-framed window with a small recess inside
// it.
void drawRecordWindow(cairo_t* cr) {
    trevakgui::roundedRect(cr, 261, 104, 138, 48, 6);
    trevakgui::setColour(cr, {8, 10, 9});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.4);
    trevakgui::setColour(cr, kGold);
    cairo_stroke(cr);
    // The eye's target: a faint green where the glowing bars will be.
    cairo_rectangle(cr, 270, 116, 120, 24);
    trevakgui::setColour(cr, {13, 27, 19});
    cairo_fill(cr);
    // Offset by half a unit and one unit larger, so the 1-unit line borders the green area and
    // falls on whole pixels at panel scale.
    cairo_rectangle(cr, 269.5, 115.5, 121, 25);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_stroke(cr);
    trevakgui::setColour(cr, kLegend);
    // Centred on x = 330, the window's middle: 261 + 138 / 2.
    spacedText(cr, "RECORD", 330, 90, 11.5, true, 1.6);
    trevakgui::setColour(cr, kLegendDim);
    trevakgui::text(cr, "level", 330, 172, 10, false, Align::Centre);
}

} // namespace panelgen
