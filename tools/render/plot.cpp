// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/plot.h"

#include "tools/render/errors.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <numbers>

namespace tr {

namespace {

// The three boxes drawn below sit inside this picture at y 90, 330 and 580. Each is kWidth - kLeft
// - kRight = 1110 pixels wide, so one pixel column is one plot column.
constexpr int kWidth = 1200, kHeight = 900;
constexpr double kLeft = 70, kRight = 20; // plot margins inside the picture, pixels
// The impulse box maps dB linearly onto its height, with 0 dB (the envelope's peak) at the top and
// this floor at the bottom. dbOf pins anything quieter to the floor.
constexpr double kFloorDb = -60;          // bottom of the impulse response's dB scale

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.15, 0.15, 0.17}, kGrid{0.86, 0.86, 0.88}, kInput{0.20, 0.40, 0.64},
    kOutput{0.80, 0.36, 0.00}, kImpulse{0.31, 0.60, 0.02}, kTap{0.75, 0.10, 0.10};

struct Box {
    double x, y, w, h;
};

void colour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// alignX of 0 puts the text's start at x, 0.5 centres it and 1 ends it at x. The width is measured
// after the size is set, so it matches what is drawn.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, Rgb c,
          double alignX = 0.0) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    colour(cr, c);
    cairo_move_to(cr, x - alignX * ext.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

// Decimals follow the tick step: step 0.2 gives ceil(0.699) = 1 decimal, step 0.05 gives 2, and a
// step of 1 or more gives none. The 1e-9 keeps a step of exactly 0.1 at one decimal if log10
// rounds just above 1.
std::string number(double v, double step) {
    char buf[32];
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Frame, title and vertical grid for a time axis from 0 to `span` in `unit`.
void axes(cairo_t* cr, const Box& b, const std::string& title, double span, const char* unit) {
    colour(cr, {1, 1, 1});
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    // The tolerance in the loop condition keeps a last tick that lands on span after repeated
    // additions. A span of 0 draws no ticks, and the +0.5 centres each one-pixel line on a pixel.
    const double step = tickStep(span, 12);
    cairo_set_line_width(cr, 1);
    for (double t = 0; span > 0 && t <= span * (1 + 1e-9); t += step) {
        const double x = std::round(b.x + b.w * t / span) + 0.5;
        colour(cr, kGrid);
        cairo_move_to(cr, x, b.y);
        cairo_line_to(cr, x, b.y + b.h);
        cairo_stroke(cr);
        text(cr, x, b.y + b.h + 14, number(t, step), 11, kInk, 0.5);
    }
    text(cr, b.x + b.w, b.y + b.h + 28, unit, 11, kInk, 1.0);
    text(cr, b.x, b.y - 6, title, 13, kInk);
    colour(cr, kInk);
    // The frame is inset by half a pixel so its one-pixel stroke lies fully inside the box.
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
    cairo_stroke(cr);
}

// Min-max outline of every channel per pixel column, full scale = half the box height.
void waveform(cairo_t* cr, const Box& b, const Audio& a, double spanFrames, Rgb c) {
    // The 2-pixel margin keeps a full-scale peak off the frame.
    const double mid = b.y + b.h / 2, half = b.h / 2 - 2;
    colour(cr, kGrid);
    cairo_move_to(cr, b.x, std::round(mid) + 0.5);
    cairo_line_to(cr, b.x + b.w, std::round(mid) + 0.5);
    cairo_stroke(cr);
    const size_t frames = a.frames();
    if (frames == 0 || spanFrames <= 0) return;
    colour(cr, c);
    // Column x covers frames [x*span/cols, (x+1)*span/cols), and at least one frame. For 48000
    // frames over 1110 columns that is about 43 frames each. With fewer frames than columns,
    // neighbouring columns repeat a frame.
    const int cols = static_cast<int>(b.w);
    for (int x = 0; x < cols; ++x) {
        const auto i0 = static_cast<size_t>(x * spanFrames / cols);
        // spanFrames comes from the longer of input and output, so the shorter signal stops
        // drawing where its frames end.
        if (i0 >= frames) break;
        const size_t i1 =
            std::min(frames, std::max(i0 + 1, static_cast<size_t>((x + 1) * spanFrames / cols)));
        // lo and hi start at 0, so every column's bar reaches the centre line. Clamping to ±1
        // keeps clipped audio inside the box, and the 1-pixel minimum makes silence visible.
        float lo = 0, hi = 0;
        for (const auto& ch : a.channels)
            for (size_t i = i0; i < i1; ++i) lo = std::min(lo, ch[i]), hi = std::max(hi, ch[i]);
        const double top = mid - std::clamp<double>(hi, -1, 1) * half;
        const double bottom = mid - std::clamp<double>(lo, -1, 1) * half;
        cairo_rectangle(cr, b.x + x, top, 1, std::max(1.0, bottom - top));
    }
    // All column rectangles are filled in one call.
    cairo_fill(cr);
}

// dBs are relative to the envelope's peak: v = 0.01 with top = 1 gives -40 dB. Zero or negative
// values go to the floor.
double dbOf(float v, float top) {
    return v > 0 ? std::max(kFloorDb, 20.0 * std::log10(static_cast<double>(v) / top)) : kFloorDb;
}

void dbGrid(cairo_t* cr, const Box& b) {
    // This draws lines at -20 and -40 dB. The loop stops before -60, which is the box's bottom
    // edge.
    for (double db = -20; db > kFloorDb; db -= 20) {
        const double y = std::round(b.y + b.h * db / kFloorDb) + 0.5;
        colour(cr, kGrid);
        cairo_move_to(cr, b.x, y);
        cairo_line_to(cr, b.x + b.w, y);
        cairo_stroke(cr);
        text(cr, b.x - 6, y + 4, number(db, 1) + " dB", 11, kInk, 1.0);
    }
}

// Bins up to the last one above the plot's floor, plus a tenth for the eye, at least 100 ms:
// the time axis ends where the response has died away.
size_t shownBins(const Envelope& env, float top) {
    // -60 dB is top / 1000 in amplitude.
    const auto floor = static_cast<float>(top * std::pow(10.0, kFloorDb / 20));
    size_t last = 0;
    for (size_t k = 0; k < env.peak.size(); ++k)
        if (env.peak[k] > floor) last = k;
    const auto least = static_cast<size_t>(std::ceil(0.1 / env.binSeconds));
    // Example with 1 ms bins: the last bin above the floor is 199, so (199 + 1) * 11 / 10 = 220
    // bins are shown. The minimum is 100 bins, and the count is capped at the bins available.
    return std::min(env.peak.size(), std::max(least, (last + 1) * 11 / 10));
}

void envelopeArea(cairo_t* cr, const Box& b, const Envelope& env, size_t bins, float top) {
    const int cols = static_cast<int>(b.w);
    colour(cr, kImpulse, 0.85);
    cairo_move_to(cr, b.x, b.y + b.h);
    for (int x = 0; x < cols; ++x) {
        // Columns map onto bins the same way waveform maps them onto frames, each taking the peak
        // of its bins. The path starts and ends on the bottom edge, so the fill is the area under
        // the curve.
        const size_t k0 = static_cast<size_t>(static_cast<double>(x) * bins / cols);
        const size_t k1 =
            std::min(bins, std::max(k0 + 1, static_cast<size_t>((x + 1.0) * bins / cols)));
        float v = 0;
        for (size_t k = k0; k < k1; ++k) v = std::max(v, env.peak[k]);
        cairo_line_to(cr, b.x + x + 0.5, b.y + b.h * dbOf(v, top) / kFloorDb);
    }
    cairo_line_to(cr, b.x + b.w, b.y + b.h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void tapMarks(cairo_t* cr, const Box& b, const std::vector<Tap>& taps, double spanMs, float top) {
    // Labels sit in two rows along the top, each joined to its marker by a thin line; a label
    // that fits in neither row is left out, its marker stays.
    cairo_set_font_size(cr, 11);
    // The rows start 100 pixels left of the box, so the first label always fits in row 0.
    double rowEnd[2] = {b.x - 100, b.x - 100}; // right ends of the labels placed so far
    for (const Tap& t : taps) {
        if (t.ms > spanMs) continue;
        const double x = b.x + b.w * t.ms / spanMs;
        const double y = b.y + b.h * dbOf(static_cast<float>(t.level), top) / kFloorDb;
        colour(cr, kTap);
        cairo_arc(cr, x, y, 3.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        char label[32];
        std::snprintf(label, sizeof label, "%.1f ms", t.ms);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, label, &ext);
        // The label is centred on its marker but kept 3 pixels inside the box's sides.
        const double left =
            std::clamp(x - ext.x_advance / 2, b.x + 3, b.x + b.w - ext.x_advance - 3);
        for (int row = 0; row < 2; ++row) {
            // A label needs a 6-pixel gap after the last label placed in that row. Row 0 is tried
            // first, then row 1.
            if (left < rowEnd[row] + 6) continue;
            const double base = b.y + 14 + 14 * row;
            rowEnd[row] = left + ext.x_advance;
            text(cr, left, base, label, 11, kTap);
            // The connecting line is drawn only if the marker lies more than 7 pixels below the
            // label's baseline.
            if (y - 4 > base + 3) {
                colour(cr, kTap, 0.5);
                cairo_set_line_width(cr, 0.75);
                cairo_move_to(cr, std::round(x) + 0.5, base + 3);
                cairo_line_to(cr, std::round(x) + 0.5, y - 4);
                cairo_stroke(cr);
            }
            break;
        }
    }
}

void impulse(cairo_t* cr, const Box& b, const Audio& ir, const std::vector<Tap>& taps) {
    const Envelope env = envelopeOf(ir);
    // An empty or silent response gives top 0. The axes then span every bin and no area or taps
    // are drawn; the test below also catches NaN.
    const float top = env.peak.empty() ? 0 : *std::max_element(env.peak.begin(), env.peak.end());
    const size_t bins = top > 0 ? shownBins(env, top) : env.peak.size();
    // Example: 220 bins of 1 ms give a 220 ms axis.
    const double spanMs = 1000 * env.binSeconds * static_cast<double>(bins);
    axes(cr, b, "Impulse response: envelope in dB and echo taps", spanMs, "ms");
    dbGrid(cr, b);
    if (!(top > 0) || bins == 0) return;
    envelopeArea(cr, b, env, bins, top);
    tapMarks(cr, b, taps, spanMs, top);
}

// Cairo's and fontconfig's process-wide caches, released when the one picture a run makes is done
// (also when writing it failed), so that a leak checker sees a clean exit.
struct FontCacheRelease {
    // This runs after drawPlot returns or throws.
    ~FontCacheRelease() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

void drawPlot(const std::string& path, const PlotData& d) {
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight),
                    cairo_surface_destroy);
    // The context is destroyed before the surface, in reverse order of declaration.
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_t* c = cr.get();
    // Fontconfig resolves the generic "Sans" family to an installed font.
    cairo_select_font_face(c, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    colour(c, {0.95, 0.95, 0.96});
    cairo_paint(c);
    text(c, kLeft, 28, d.title, 16, kInk);
    text(c, kLeft, 50, d.subtitle, 12, kInk);

    const double w = kWidth - kLeft - kRight;
    // Input and output share the longer duration, so the same time sits at the same x in both
    // boxes.
    const double seconds =
        std::max(d.input ? d.input->seconds() : 0, d.output ? d.output->seconds() : 0);
    const Box in{kLeft, 90, w, 180}, out{kLeft, 330, w, 180}, ir{kLeft, 580, w, 260};
    axes(c, in, "Input", seconds, "s");
    // Each signal is spanned in its own sample rate's frames.
    if (d.input) waveform(c, in, *d.input, seconds * d.input->rate, kInput);
    axes(c, out, "Output", seconds, "s");
    if (d.output) waveform(c, out, *d.output, seconds * d.output->rate, kOutput);
    if (d.impulse) impulse(c, ir, *d.impulse, d.taps);

    // Pending drawing is completed on the surface before it is encoded.
    cairo_surface_flush(surface.get());
    const cairo_status_t st = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw RenderError("cannot write " + path + ": " + cairo_status_to_string(st));
}

} // namespace

double tickStep(double span, int maxTicks) {
    if (!(span > 0)) return 1;
    double step = std::pow(10.0, std::floor(std::log10(span / maxTicks)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (span / (m * step) <= maxTicks) return m * step;
    return 10 * step;
}

void writePlot(const std::string& path, const PlotData& d) {
    // Declared before drawPlot's surface and context exist, so its destructor resets the caches
    // only after both are destroyed.
    const FontCacheRelease release;
    drawPlot(path, d);
}

} // namespace tr
