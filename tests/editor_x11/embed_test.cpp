// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor window inside a host window: its size, resizing, and what it shows compared with an
// off-screen drawing of the same state.

#include <cairo.h>

#include <cmath>
#include <cstdlib>

#include "editor/gui.h"
#include "tests/editor_x11/frame_compare.h"
#include "tests/editor_x11/x_fixture.h"

#include <X11/Xutil.h>  // XGetPixel, XDestroyImage

using xtest::Editor;
using xtest::XTest;
using xtest::differingPixels;
using xtest::grab;
using xtest::offscreen;
using xtest::pixel;

namespace {

struct Geometry {
    int x, y;
    unsigned w, h;
};

Geometry geometryOf(Display* d, Window w) {
    Window root;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
    return {x, y, width, height};
}

} // namespace

TEST_F(XTest, CreateReportsTheDefaultSizeAndRegistersATimer) {
    auto ed = openEditor();
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(ed->gui->get_size(ed->plugin(), &w, &h));
    EXPECT_EQ(w, 1640u);
    EXPECT_EQ(h, 264u);
    const Window c = child(ed->parent);
    ASSERT_NE(c, 0u);
    const Geometry g = geometryOf(dpy, c);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.w, 1640u);
    EXPECT_EQ(g.h, 264u);
    EXPECT_EQ(ed->host.calls().timerPeriods, std::vector<uint32_t>{33});
    // A second create reuses everything: no second timer, no second window.
    EXPECT_TRUE(ed->gui->create(ed->plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(ed->host.liveTimers().size(), 1u);
    EXPECT_EQ(child(ed->parent), c);
    ed->gui->destroy(ed->plugin());
    EXPECT_TRUE(ed->host.liveTimers().empty());
    XSync(dpy, False);
    EXPECT_EQ(child(ed->parent), 0u) << "destroy removes the editor's window";
    EXPECT_EQ(xtest::hostErrors(), 0);
}

TEST_F(XTest, WindowShowsWhatTheLibraryDrawsOffScreen) {
    auto ed = openEditor();
    ed->setParam(5, 2);   // SWELL
    ed->setParam(8, 1);   // head 3 playing
    ed->setParam(0, 7.3);
    ed->setParam(16, 1);  // 60 Hz
    ed->tick();
    XSync(dpy, False);
    const Window c = child(ed->parent);
    cairo_surface_t* shown = grab(dpy, c, 1640, 264);
    ASSERT_NE(shown, nullptr);
    // The instance is not active: CPU 0, no rate, not idle, level 0.
    cairo_surface_t* drawn =
        offscreen(*ed, 1640, 264, "CPU 0.0 % of one core \u00b7 not active", "custom");
    // The window is rendered by the server through XRender and the reference by cairo's own
    // rasteriser: shapes and colours are the same, antialiased edges may differ by a few levels.
    int worst = 0;
    const int differing = differingPixels(shown, drawn, 0, 264, &worst);
    // A button drawn in the wrong state alone would differ in several hundred pixels.
    EXPECT_LT(differing, 50) << "worst channel difference " << worst;
    // The status strip colour where no text is.
    EXPECT_EQ(pixel(shown, 5, 200), 0x191b1fu);
    cairo_surface_write_to_png(shown, "editor_in_x_window.png");
    cairo_surface_destroy(shown);
    cairo_surface_destroy(drawn);
}

TEST_F(XTest, ResizingKeepsTheAspect) {
    auto ed = openEditor(1900, 400);
    uint32_t w = 1900, h = 0;
    ASSERT_TRUE(ed->gui->adjust_size(ed->plugin(), &w, &h));
    EXPECT_EQ(w, 1900u);
    EXPECT_EQ(h, 306u);  // 1900 x 458.5 / 2850 = 305.7
    ASSERT_TRUE(ed->gui->set_size(ed->plugin(), w, h));
    XSync(dpy, False);
    const Window c = child(ed->parent);
    const Geometry g = geometryOf(dpy, c);
    EXPECT_EQ(g.w, 1900u);
    EXPECT_EQ(g.h, 306u);
    uint32_t gw = 0, gh = 0;
    ed->gui->get_size(ed->plugin(), &gw, &gh);
    EXPECT_EQ(gw, 1900u);
    EXPECT_EQ(gh, 306u);
    ed->tick();
    XSync(dpy, False);
    // The panel fills 240 x 1900/2850 = 160 rows and the status strip the rest, to the bottom.
    cairo_surface_t* shown = grab(dpy, c, 1900, 306);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(pixel(shown, 1, 150), 0x191b1fu);
    EXPECT_EQ(pixel(shown, 1, 170), 0x191b1fu);
    EXPECT_EQ(pixel(shown, 1, 304), 0x191b1fu);
    cairo_surface_destroy(shown);

    w = 5000;
    ed->gui->adjust_size(ed->plugin(), &w, &h);
    EXPECT_EQ(w, 2600u);
    EXPECT_EQ(h, 418u);
    EXPECT_EQ(xtest::hostErrors(), 0);
}

TEST_F(XTest, ZeroSizeFromTheHostIsHarmless) {
    auto ed = openEditor();
    ed->setParam(24, 1);                     // LINK on
    const int x = 944, y = 74;               // head 1 knob, (1640, 128) in panel units
    pointAt(*ed, x, y);
    button(1, true);
    ASSERT_TRUE(tickUntil(*ed, [&] { return !ed->kinds().empty(); }));
    // Taken as given: X refuses the resize (an error on the editor's own connection, which its
    // guard swallows). With no scale, a sideways move (0/0 in the drag mapping) must edit nothing.
    ASSERT_TRUE(ed->gui->set_size(ed->plugin(), 0, 0));
    pointAt(*ed, x + 6, y);
    button(1, false);
    click(4);
    settle({ed.get()});
    for (clap_id id = 0; id < 25; ++id) EXPECT_TRUE(std::isfinite(ed->param(id))) << id;
    EXPECT_EQ(ed->kinds(), "B20 E20 B21 E21 B22 E22 B23 E23");
    ASSERT_TRUE(ed->gui->set_size(ed->plugin(), 1640, 264));
    settle({ed.get()});
    EXPECT_EQ(geometryOf(dpy, child(ed->parent)).w, 1640u);
    EXPECT_EQ(xtest::hostErrors(), 0);
}

TEST_F(XTest, HideAndShowMapTheWindow) {
    auto ed = openEditor();
    const Window c = child(ed->parent);
    XWindowAttributes a;
    XGetWindowAttributes(dpy, c, &a);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_TRUE(ed->gui->hide(ed->plugin()));
    XSync(dpy, False);
    XGetWindowAttributes(dpy, c, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_TRUE(ed->gui->show(ed->plugin()));
    XSync(dpy, False);
    XGetWindowAttributes(dpy, c, &a);
    EXPECT_EQ(a.map_state, IsViewable);
}
