// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The embedded panel picture decodes, and its artwork sits where the editor draws over it: the
// code draws buttons into recesses, levers out of sockets and pointers onto knob caps, so a
// picture made for another layout would show at once.

#include <cairo.h>
#include <gtest/gtest.h>

#include "editor/gui.h"
#include "editor/layout.h"

using namespace trevakgui;

namespace {

struct Picture {
    cairo_surface_t* s = decodePanel();
    ~Picture() {
        if (s) cairo_surface_destroy(s);
    }
    // Mean brightness (0..255) of a (2 r + 1) square patch around a panel pixel.
    double brightness(double x, double y, int r = 2) const {
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        double sum = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const uint32_t v = reinterpret_cast<const uint32_t*>(
                    data + (static_cast<int>(y) + dy) * stride)[static_cast<int>(x) + dx];
                sum += ((v >> 16 & 255) + (v >> 8 & 255) + (v & 255)) / 3.0;
            }
        return sum / ((2 * r + 1) * (2 * r + 1));
    }
};

} // namespace

TEST(PanelPicture, DecodesTo2850By240) {
    Picture p;
    ASSERT_NE(p.s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(p.s), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(cairo_image_surface_get_width(p.s), 2850);
    EXPECT_EQ(cairo_image_surface_get_height(p.s), 240);
}

TEST(PanelPicture, ArtworkMatchesTheLayout) {
    Picture p;
    ASSERT_NE(p.s, nullptr);
    const double plate = p.brightness(1200, 225);  // bare plate near the bottom edge
    EXPECT_GT(plate, 25);
    EXPECT_LT(plate, 80);
    for (const KnobSpot& k : WSKNOB) {
        EXPECT_GT(p.brightness(k.x, k.y), 170) << "cream cap at x " << k.x;
    }
    for (const Point& m : WSMODE) EXPECT_LT(p.brightness(m.x, m.y), 30) << "mode recess";
    for (double x : WSHEADX) {
        EXPECT_LT(p.brightness(x, kFeedbackRowY), 30) << "feedback recess at " << x;
        EXPECT_LT(p.brightness(x, kPlaybackRowY), 30) << "playback recess at " << x;
    }
    for (Point pivot : {kMainsPivot, kLinkPivot}) {
        EXPECT_LT(p.brightness(pivot.x, pivot.y), 70) << "socket bore";
        EXPECT_GT(p.brightness(pivot.x - 9, pivot.y), 140) << "light grey socket";
    }
    EXPECT_LT(p.brightness(330, 128), 30) << "the magic eye's dark pane";
    // The gold dividers are 2 units wide, centred on x 1560 and 2055.
    EXPECT_GT(p.brightness(1559, 120, 0), plate + 60) << "gold divider";
    EXPECT_GT(p.brightness(2054, 120, 0), plate + 60) << "gold divider";
}
