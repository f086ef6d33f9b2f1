// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The frame drawing, checked by reading pixels of off-screen renders. Most renders are made at
// width 2850, where one window pixel is one panel unit, without a panel picture, so that every
// pixel that is not the background colour (10, 10, 10) was drawn by the editor.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "editor/layout.h"
#include "editor/palette.h"
#include "tests/editor/editor_fixture.h"

using namespace trevakgui;

// Leak checking (AddressSanitizer builds): fontconfig, behind cairo's toy text, keeps its
// configuration until the process ends.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

struct Px {
    int r, g, b;
};

class Frame {
public:
    Frame(Gui& g, int height) {
        img_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.width > 0 ? g.width : 8, height);
        cairo_t* cr = cairo_create(img_);
        cairo_set_source_rgb(cr, 1, 0, 1);  // a colour drawTo never uses
        cairo_paint(cr);
        g.drawTo(cr);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        identityAfter_ = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
        cairo_destroy(cr);
        cairo_surface_flush(img_);
    }
    ~Frame() { cairo_surface_destroy(img_); }
    Px at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(img_) + y * cairo_image_surface_get_stride(img_);
        const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
    }
    bool identityAfter() const { return identityAfter_; }

private:
    cairo_surface_t* img_;
    bool identityAfter_ = false;
};

bool near(Px p, Rgb c, int tol = 1) {
    return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
}

::testing::AssertionResult colourIs(Px p, Rgb c, int tol = 1) {
    if (near(p, c, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b
                                         << ") expected (" << c.r << ", " << c.g << ", " << c.b
                                         << ")";
}

class DrawTest : public edtest::EditorTest {
protected:
    static constexpr int kH = 459;  // 2850 x 458.5/2850, rounded
};

// Width of a magic-eye bar in panel units along row y, from pixel coverage: each pixel counts by
// how far its green channel has moved from the background toward a pixel fully inside the bar.
double barCoverage(const Frame& f, int x0, int x1, int y, int fullX) {
    const double bg = 10, full = f.at(fullX, y).g;
    double sum = 0;
    for (int x = x0; x < x1; ++x) sum += (f.at(x, y).g - bg) / (full - bg);
    return sum;
}

} // namespace

TEST_F(DrawTest, MagicEyeBarsGrowWithTheLevel) {
    // Opening 0.12 + 0.38 sqrt(L) of the 120-unit window per bar: 14.4 units at rest, 37.2 at
    // level 0.25, 60 (closed) from level 1 on.
    const struct {
        double level, width;
    } cases[] = {{0, 14.4}, {-1, 14.4}, {0.25, 37.2}, {1, 60}, {1.05, 60}};
    for (const auto& c : cases) {
        g.level = c.level;
        Frame f(g, kH);
        EXPECT_NEAR(barCoverage(f, 265, 330, 128, 271), c.width, 0.1) << "level " << c.level;
        EXPECT_NEAR(barCoverage(f, 330, 395, 128, 388), c.width, 0.1) << "level " << c.level;
        EXPECT_TRUE(colourIs(f.at(300, 110), colour::kBackground)) << "above the eye";
    }
}

TEST_F(DrawTest, OverloadFlashAboveLevelOnePointOhFive) {
    for (double level : {1.05, 1.5, 2.0, 10.0}) {
        g.level = level;
        Frame f(g, kH);
        const Px bar = f.at(300, 128), centre = f.at(330, 128);
        // The flash is painted over the closed bars with alpha min(0.6, (L - 1) 0.6).
        const double a = level > 1.05 ? std::min(0.6, (level - 1) * 0.6) : 0;
        const Rgb expect{int(std::lround(a * 128 + (1 - a) * bar.r)),
                         int(std::lround(a * 255 + (1 - a) * bar.g)),
                         int(std::lround(a * 176 + (1 - a) * bar.b))};
        EXPECT_TRUE(colourIs(centre, expect, 2)) << "level " << level;
        EXPECT_TRUE(colourIs(f.at(321, 128), {bar.r, bar.g, bar.b})) << "beside the flash";
    }
}

TEST_F(DrawTest, ModeButtonsLitAndUnlit) {
    for (double mode : {0.0, 1.0, 2.0, 7.0, -3.0}) {
        set(kParMode, mode);
        Frame f(g, kH);
        const int lit = mode >= 2 ? 2 : (mode == 1 ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            const int x = 1085, y = static_cast<int>(WSMODE[i].y), o = i == lit ? 3 : 0;
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " button " << i);
            EXPECT_TRUE(
                colourIs(f.at(x - 30, y - 12), i == lit ? colour::kBodyLit : colour::kBodyUnlit));
            EXPECT_TRUE(colourIs(f.at(x - 30, y + 12 + o),
                                 i == lit ? colour::kStripLit : colour::kStripUnlit));
            // The lamp sits in the upper right corner of a lit button only.
            EXPECT_TRUE(
                colourIs(f.at(x + 28, y - 10 + o), i == lit ? colour::kLamp : colour::kBodyUnlit));
        }
    }
}

TEST_F(DrawTest, HeadButtonsFollowTheirParameters) {
    const int feed[4] = {1, 0, 0, 1}, play[4] = {0, 1, 1, 0};
    for (int j = 0; j < 4; ++j) {
        set(kParFeed1 + j, feed[j]);
        set(kParPlay1 + j, play[j]);
    }
    Frame f(g, kH);
    for (int j = 0; j < 4; ++j) {
        const int x = static_cast<int>(WSHEADX[j]);
        for (int row = 0; row < 2; ++row) {
            const bool lit = row == 0 ? feed[j] : play[j];
            const int y = row == 0 ? 100 : 172, o = lit ? 3 : 0;
            SCOPED_TRACE(::testing::Message() << "head " << j + 1 << " row " << row);
            EXPECT_TRUE(
                colourIs(f.at(x - 24, y - 10), lit ? colour::kBodyLit : colour::kBodyUnlit));
            EXPECT_TRUE(
                colourIs(f.at(x - 20, y + 10 + o), lit ? colour::kStripLit : colour::kStripUnlit));
            EXPECT_TRUE(
                colourIs(f.at(x + 19, y - 8 + o), lit ? colour::kLamp : colour::kBodyUnlit));
        }
    }
}

// Direction of a knob's pointer from the ink it leaves between 0.2 r and 0.65 r around the
// centre, in degrees clockwise from straight up.
double pointerAngle(const Frame& f, const KnobSpot& s) {
    double sx = 0, sy = 0;
    for (int y = int(s.y - s.r); y <= int(s.y + s.r); ++y)
        for (int x = int(s.x - s.r); x <= int(s.x + s.r); ++x) {
            const double dx = x + 0.5 - s.x, dy = y + 0.5 - s.y, d = std::hypot(dx, dy);
            if (d < 0.2 * s.r || d > 0.65 * s.r) continue;
            const double ink = f.at(x, y).r - 10;
            sx += ink * dx;
            sy += ink * dy;
        }
    return std::atan2(sx, -sy) * 180 / 3.14159265358979323846;
}

TEST_F(DrawTest, KnobPointersPointAtTheirValues) {
    const struct {
        int knob, param;
        double value, angle;
    } cases[] = {
        {0, 0, 0, -150}, {0, 0, 5, 0},     {0, 0, 10, 150},   {5, 14, 200, 0},
        {6, 15, 0, 0},   {8, 18, 1.0, 50}, {8, 18, 2.0, 150}, {12, 22, 395, 0},
    };
    for (const auto& c : cases) {
        set(c.param, c.value);
        Frame f(g, kH);
        EXPECT_NEAR(pointerAngle(f, WSKNOB[c.knob]), c.angle, 1.0)
            << "knob " << c.knob << " value " << c.value;
    }
}

TEST_F(DrawTest, HoverOutlinesAndRings) {
    const struct {
        int hover, x, y;  // a pixel on the outline
    } cases[] = {
        {12, 1422 - 32, 100},     // feedback button of head 3: (56 + 8) wide around (1422, 100)
        {23, 1502 + 31, 172},     // playback button of head 4
        {1, 1085 - 41, 128},      // REPEAT: (74 + 8) wide
        {105, 2490 + 34, 128},    // ring of radius 34.5 around the Level knob
        {30, 2735, 128 + 38},     // MAINS lever ring
    };
    for (const auto& c : cases) {
        g.hover = -1;
        Frame plain(g, kH);
        EXPECT_FALSE(near(plain.at(c.x, c.y), colour::kHighlight, 30)) << "hover " << c.hover;
        g.hover = c.hover;
        Frame lit(g, kH);
        EXPECT_TRUE(colourIs(lit.at(c.x, c.y), colour::kHighlight, 2)) << "hover " << c.hover;
    }
}

TEST_F(DrawTest, LeversPointToTheirPositions) {
    for (double on : {0.0, 1.0}) {
        set(kParMains, on);
        set(kParLink, on);
        Frame f(g, kH);
        const int d = on > 0.5 ? -1 : 1;
        for (int x : {2735, 1995}) {
            EXPECT_TRUE(colourIs(f.at(x, 128 + 15 * d), colour::kLever)) << "x " << x;
            EXPECT_TRUE(colourIs(f.at(x, 128 + 30 * d), colour::kLeverTip)) << "x " << x;
            EXPECT_TRUE(colourIs(f.at(x, 128 - 30 * d), colour::kBackground)) << "x " << x;
        }
    }
}

TEST_F(DrawTest, StatusStripSitsUnderThePanelAtWidth1640) {
    // A plain grey picture stands in for the panel.
    g.panel = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2850, 240);
    cairo_t* cr = cairo_create(g.panel);
    cairo_set_source_rgb(cr, 90 / 255.0, 100 / 255.0, 90 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    g.width = 1640;
    Frame f(g, 264);
    // s = 1640/2850: the cache is 1640 x 139 and the strip starts at y = 240 s = 138.1.
    ASSERT_NE(g.scaled, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(g.scaled), 1640);
    EXPECT_EQ(cairo_image_surface_get_height(g.scaled), 139);
    EXPECT_DOUBLE_EQ(g.scaledFor, 1640.0 / 2850);
    EXPECT_TRUE(colourIs(f.at(3, 100), {90, 100, 90}));
    EXPECT_TRUE(colourIs(f.at(3, 137), {90, 100, 90}));
    EXPECT_TRUE(colourIs(f.at(3, 139), colour::kStatusStrip));
    EXPECT_TRUE(colourIs(f.at(3, 262), colour::kStatusStrip));
    EXPECT_TRUE(f.identityAfter());

    cairo_surface_t* cached = g.scaled;
    { Frame again(g, 264); }
    EXPECT_EQ(g.scaled, cached) << "the scaled picture is reused at the same width";
    g.width = 2000;
    Frame wider(g, 322);
    EXPECT_EQ(cairo_image_surface_get_width(g.scaled), 2000);
    EXPECT_EQ(cairo_image_surface_get_height(g.scaled), 169);  // ceil(240 x 2000/2850)
}

TEST_F(DrawTest, WithoutAPictureTheFrameStandsOnTheBackground) {
    Frame f(g, kH);
    EXPECT_TRUE(colourIs(f.at(5, 5), colour::kBackground));
    EXPECT_TRUE(colourIs(f.at(2000, 230), colour::kBackground));
    EXPECT_TRUE(colourIs(f.at(1, 300), colour::kStatusStrip));
    EXPECT_EQ(g.scaled, nullptr);
    EXPECT_TRUE(f.identityAfter());
}

TEST_F(DrawTest, WidthZeroDrawsNothing) {
    g.width = 0;
    Frame f(g, 4);
    EXPECT_TRUE(colourIs(f.at(0, 0), {255, 0, 255}));
    EXPECT_TRUE(colourIs(f.at(7, 3), {255, 0, 255}));
    EXPECT_TRUE(f.identityAfter());
}

TEST_F(DrawTest, StatusTextIsAskedOncePerFrame) {
    int calls = 0;
    g.statusText = [&calls] {
        ++calls;
        return std::string("CPU 3.0 % of one core");
    };
    Frame f(g, kH);
    EXPECT_EQ(calls, 1);
    // Right-aligned at strip x 1184 (window x 2812 at this width): ink just left of it, none right.
    int inkLeft = 0, inkRight = 0;
    for (int y = 245; y < 290; ++y) {
        for (int x = 2700; x < 2812; ++x) inkLeft += !near(f.at(x, y), colour::kStatusStrip, 3);
        for (int x = 2814; x < 2850; ++x) inkRight += !near(f.at(x, y), colour::kStatusStrip, 3);
    }
    EXPECT_GT(inkLeft, 50);
    EXPECT_EQ(inkRight, 0);
}
