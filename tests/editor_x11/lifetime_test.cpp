// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Editor lifetimes a host can produce: its window destroyed under the editor, several instances
// with editors at once, a destroy in the middle of a drag, and an editor made again.

#include <cmath>

#include "tests/editor_x11/x_fixture.h"

using xtest::Editor;
using xtest::XTest;

namespace {

int px(double panelUnits) { return static_cast<int>(std::lround(panelUnits * 1640 / 2850)); }

bool exists(Display* d, Window w) {
    // Asked through the host's connection: a missing window is an error the host expects here.
    const int before = xtest::hostErrors();
    XWindowAttributes a;
    const Status ok = XGetWindowAttributes(d, w, &a);
    XSync(d, False);
    const bool gone = !ok || xtest::hostErrors() != before;
    xtest::resetHostErrors();
    return !gone;
}

} // namespace

TEST_F(XTest, HostDestroysItsWindowAndATickSeesIt) {
    auto ed = openEditor();
    XDestroyWindow(dpy, ed->parent);
    parents.clear();
    XSync(dpy, False);
    settle({ed.get()});  // the editor reads the DestroyNotify and forgets its window
    ed->gui->destroy(ed->plugin());
    XSync(dpy, False);
    EXPECT_EQ(xtest::hostErrors(), 0);
}

TEST_F(XTest, HostDestroysItsWindowWithoutATickInBetween) {
    auto ed = openEditor();
    XDestroyWindow(dpy, ed->parent);
    parents.clear();
    XSync(dpy, False);
    // The editor still holds the stale window id: its XDestroyWindow fails on its own connection,
    // inside its guard, and the host's handler must not hear of it.
    ed->gui->destroy(ed->plugin());
    XSync(dpy, False);
    EXPECT_EQ(xtest::hostErrors(), 0);
    // The instance can make a new editor afterwards.
    const Window p = makeParent(0, 200, 1640, 264);
    ASSERT_TRUE(ed->gui->create(ed->plugin(), CLAP_WINDOW_API_X11, false));
    clap_window_t w{};
    w.api = CLAP_WINDOW_API_X11;
    w.x11 = p;
    ASSERT_TRUE(ed->gui->set_parent(ed->plugin(), &w));
    ASSERT_TRUE(ed->gui->show(ed->plugin()));
    XSync(dpy, False);
    EXPECT_NE(child(p), 0u);
    ed.reset();  // instance destruction with a live editor
    XSync(dpy, False);
    EXPECT_EQ(child(p), 0u);
    EXPECT_EQ(xtest::hostErrors(), 0);
}

TEST_F(XTest, TwoInstancesHoldTwoConnections) {
    auto one = openEditor();
    auto two = openEditor();
    const Window c1 = child(one->parent), c2 = child(two->parent);
    ASSERT_NE(c1, 0u);
    ASSERT_NE(c2, 0u);
    one.reset();
    XSync(dpy, False);
    // Closing the first instance's connection took its window along, and nothing else.
    EXPECT_FALSE(exists(dpy, c1));
    EXPECT_TRUE(exists(dpy, c2));

    pointAt(*two, px(2610), px(128));
    click(4);
    ASSERT_TRUE(tickUntil(*two, [&] { return two->param(15) == 1.0; }));
    EXPECT_EQ(two->kinds(), "B15 V15 E15");
}

TEST_F(XTest, DestroyDuringADragEndsTheGesture) {
    auto ed = openEditor();
    pointAt(*ed, px(470), px(128));
    button(1, true);
    ASSERT_TRUE(tickUntil(*ed, [&] { return ed->kinds() == "B0"; })) << ed->kinds();
    ed->gui->destroy(ed->plugin());
    ed->inst->params()->flush(ed->plugin(), nullptr, ed->out.clap());
    EXPECT_EQ(ed->kinds(), "B0 E0");
    button(1, false);
    EXPECT_EQ(xtest::hostErrors(), 0);
}
