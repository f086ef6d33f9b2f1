// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The preset field on a real X server: a click on its "next" arrow loads the second preset as a
// run of host gestures, and the strip shows that preset's name, then "custom" after a knob turn.

#include "host/preset_crawl.h"
#include "tests/editor_x11/frame_compare.h"
#include "tests/editor_x11/x_fixture.h"

#include <cmath>

using xtest::Editor;
using xtest::XTest;

namespace {

// Window pixels at width 1640 of a point given in status strip units (1200 wide, under the
// 240-unit panel).
int stripPx(double u) {
    return static_cast<int>(std::lround(u * 1640 / 1200));
}
int stripPy(double u) {
    return static_cast<int>(std::lround(240 * 1640 / 2850.0 + u * 1640 / 1200));
}

// How many pixels of the status strip differ from an off-screen frame whose field shows `name`.
int stripDiffers(Display* dpy, const Editor& ed, const std::string& name) {
    XSync(dpy, False);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, ed.parent, &root, &parent, &children, &n);
    const Window w = n ? children[0] : 0;
    if (children) XFree(children);
    cairo_surface_t* shown = xtest::grab(dpy, w, 1640, 264);
    cairo_surface_t* drawn =
        xtest::offscreen(ed, 1640, 264, "CPU 0.0 % of one core \u00b7 not active", name);
    const int differing = xtest::differingPixels(shown, drawn, stripPy(0), 264);
    cairo_surface_destroy(shown);
    cairo_surface_destroy(drawn);
    return differing;
}

} // namespace

TEST_F(XTest, NextPresetArrowSendsGesturesAndTheStripShowsItsName) {
    // What the second preset is, as the CLAP face loads it into an instance of its own.
    const th::PresetCrawl crawl = th::crawlPresets(xtest::library());
    ASSERT_GE(crawl.presets.size(), 2u);
    th::Host refHost;
    th::Instance ref(xtest::library(), refHost, xtest::library().descriptor(0)->id);
    ASSERT_TRUE(th::loadPreset(ref, crawl.presets[1]));

    auto ed = openEditor();
    settle({ed.get()});
    EXPECT_LT(stripDiffers(dpy, *ed, crawl.presets[0].name), 50);

    std::string expected;
    for (clap_id id = 0; id < 25; ++id)
        if (ed->param(id) != ref.value(id)) {
            const std::string n = std::to_string(id);
            if (!expected.empty()) expected += ' ';
            expected += "B" + n;
            expected += " V" + n;
            expected += " E" + n;
        }
    pointAt(*ed, stripPx(1166), stripPy(45));
    click(1);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->kinds() == expected; })) << ed->kinds();
    for (clap_id id = 0; id < 25; ++id) EXPECT_EQ(ed->param(id), ref.value(id)) << id;
    // The pointer rests on the arrow, which is lit: move it off the strip before comparing.
    pointAt(*ed, 5, 5);
    settle({ed.get()});
    EXPECT_LT(stripDiffers(dpy, *ed, crawl.presets[1].name), 50);
    // The comparison tells names apart.
    EXPECT_GT(stripDiffers(dpy, *ed, crawl.presets[0].name), 50);

    // A knob turned afterwards makes the values custom, and the field says so.
    pointAt(*ed, static_cast<int>(std::lround(470 * 1640 / 2850.0)),
            static_cast<int>(std::lround(128 * 1640 / 2850.0)));
    click(4);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->param(0) != ref.value(0); }));
    pointAt(*ed, 5, 5);
    settle({ed.get()});
    EXPECT_LT(stripDiffers(dpy, *ed, "custom"), 50);
}
