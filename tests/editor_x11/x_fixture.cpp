// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/editor_x11/x_fixture.h"

#include <unistd.h>

#include <stdexcept>

// Leak checking (AddressSanitizer builds): fontconfig keeps its configuration and cairo-xlib a
// small record per X connection (made by the first surface and the first fill on it) until the
// process ends, also after XCloseDisplay. Both belong to the libraries, not to the editor.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:cairo_xlib_surface_create\nleak:cairo_fill\n";
}
// The suppressions name frames inside libraries built without frame pointers; only the slow
// unwinder sees through them.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

namespace xtest {

namespace {

int errorCount = 0;
int countError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

} // namespace

th::Library& library() {
    static th::Library lib(TREVAK_CLAP_PATH);
    return lib;
}

int hostErrors() { return errorCount; }
void resetHostErrors() { errorCount = 0; }

void Editor::tick() {
    const std::vector<clap_id> timers = host.liveTimers();
    for (clap_id id : timers) timer->on_timer(plugin(), id);
    inst->params()->flush(plugin(), nullptr, out.clap());
}

void Editor::setParam(clap_id id, double v) {
    th::InputEvents in;
    in.paramValue(id, v);
    th::OutputEvents ignored;
    inst->params()->flush(plugin(), in.clap(), ignored.clap());
}

std::string Editor::kinds() const {
    std::string s;
    for (const auto& e : out.events) {
        if (!s.empty()) s += ' ';
        s += e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? 'B'
             : e.type == CLAP_EVENT_PARAM_VALUE       ? 'V'
                                                      : 'E';
        s += std::to_string(e.param);
    }
    return s;
}

std::vector<double> Editor::values(clap_id id) const {
    std::vector<double> v;
    for (const auto& e : out.events)
        if (e.type == CLAP_EVENT_PARAM_VALUE && e.param == id) v.push_back(e.value);
    return v;
}

void XTest::SetUp() {
    // A server that just lost its last client resets and refuses connections for a moment; the
    // test command starts Xvfb with -noreset, a bare xvfb-run does not.
    for (int attempt = 0; attempt < 50 && !dpy; ++attempt) {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) usleep(20000);
    }
    // Under ctest these tests run inside xvfb-run; without a display they must fail, not skip.
    ASSERT_NE(dpy, nullptr) << "no X display (run the tests through tools/test.sh or xvfb-run)";
    int ev, err, major, minor;
    ASSERT_TRUE(XTestQueryExtension(dpy, &ev, &err, &major, &minor)) << "no XTEST extension";
    XSetErrorHandler(countError);
    resetHostErrors();
    moveTo(1900, 1000);  // out of every editor's way
}

void XTest::TearDown() {
    if (!dpy) return;
    for (Window w : parents) XDestroyWindow(dpy, w);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    dpy = nullptr;
}

Window XTest::makeParent(int x, int y, int w, int h) {
    const int screen = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, w, h, 0,
                                     BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XSelectInput(dpy, win, StructureNotifyMask);
    XMapWindow(dpy, win);
    XEvent e;
    do XWindowEvent(dpy, win, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    parents.push_back(win);
    return win;
}

std::unique_ptr<Editor> XTest::openEditor(int parentW, int parentH) {
    auto ed = std::make_unique<Editor>();
    ed->inst = std::make_unique<th::Instance>(library(), ed->host, library().descriptor(0)->id);
    ed->gui = ed->inst->ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ed->timer = ed->inst->ext<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    if (!ed->gui || !ed->timer) throw std::runtime_error("no gui or timer extension");
    ed->originX = 0;
    ed->originY = 200 + 340 * static_cast<int>(parents.size() % 2);
    ed->parent = makeParent(ed->originX, ed->originY, parentW, parentH);
    if (!ed->gui->create(ed->plugin(), CLAP_WINDOW_API_X11, false))
        throw std::runtime_error("gui create failed");
    clap_window_t w{};
    w.api = CLAP_WINDOW_API_X11;
    w.x11 = ed->parent;
    if (!ed->gui->set_parent(ed->plugin(), &w)) throw std::runtime_error("set_parent failed");
    if (!ed->gui->show(ed->plugin())) throw std::runtime_error("show failed");
    return ed;
}

Window XTest::child(Window parent) {
    Window root, par, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parent, &root, &par, &kids, &n)) return 0;
    const Window c = n == 1 ? kids[0] : 0;
    if (kids) XFree(kids);
    return c;
}

void XTest::moveTo(int x, int y) {
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
}

void XTest::button(unsigned b, bool down) {
    XTestFakeButtonEvent(dpy, b, down, CurrentTime);
    XSync(dpy, False);
}

bool XTest::tickUntil(const std::vector<Editor*>& eds, const std::function<bool()>& cond) {
    // Waiting for the server to deliver events to the editor's own connection; not a timing test.
    for (int i = 0; i < 400; ++i) {
        for (Editor* e : eds) e->tick();
        if (cond()) return true;
        usleep(5000);
    }
    return false;
}

void XTest::settle(const std::vector<Editor*>& eds) {
    for (int i = 0; i < 10; ++i) {
        XSync(dpy, False);
        for (Editor* e : eds) e->tick();
        usleep(5000);
    }
}

} // namespace xtest
