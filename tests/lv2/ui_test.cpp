// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The LV2 editor as a host sees it, through Debian's suil on a real X server: suil loads the UI
// from the bundle with the host's window as ui:parent; the editor appears inside that window, a
// drag made with XTEST becomes a port write (with touches), and a port event from the host
// redraws the knob. The host's idle calls are the editor's only clock; every wait below is a
// bounded number of idle rounds, not a time.

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "tests/lv2/lilv_rig.h"
#include "host/clap_host.h"

namespace {

constexpr uint32_t kInputPort = 4, kVolumePort = 6;

struct HostSide {
    std::vector<std::pair<uint32_t, float>> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
};

class Lv2Ui : public ::testing::Test {
protected:
    void SetUp() override {
        dpy = XOpenDisplay(nullptr);
        ASSERT_TRUE(dpy) << "no X server (run under xvfb-run)";
        parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1800, 400, 0, 0, 0);
        XMapWindow(dpy, parent);
        XSync(dpy, False);
        host = suil_host_new(
            [](SuilController c, uint32_t port, uint32_t size, uint32_t protocol, const void* buf) {
                if (protocol == 0 && size == sizeof(float))
                    static_cast<HostSide*>(c)->writes.push_back({port, *static_cast<const float*>(buf)});
            },
            nullptr, nullptr, nullptr);
        suil_host_set_touch_func(host, [](SuilController c, uint32_t port, bool grabbed) {
            static_cast<HostSide*>(c)->touches.push_back({port, grabbed});
        });
        const LV2_Feature parentF{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature idleF{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {&parentF, &idleF, &rig.mapF, nullptr};
        const std::string bundle = std::string(lt::kBundle) + "/";
        ui = suil_instance_new(host, &side, LV2_UI__X11UI, lt::kUri,
                               (std::string(lt::kUri) + "#ui").c_str(), LV2_UI__X11UI,
                               bundle.c_str(), (bundle + "trevak-mirvalde.so").c_str(), features);
        ASSERT_TRUE(ui) << "suil could not instantiate the editor";
        idle = static_cast<const LV2UI_Idle_Interface*>(suil_instance_extension_data(ui, LV2_UI__idleInterface));
        ASSERT_TRUE(idle);
        // A host tells a new UI every control's value.
        std::vector<float> defaults(lilv_plugin_get_num_ports(rig.plugin()));
        lilv_plugin_get_port_ranges_float(rig.plugin(), nullptr, nullptr, defaults.data());
        for (uint32_t k = 4; k < 29; ++k) suil_instance_port_event(ui, k, sizeof(float), 0, &defaults[k]);
        ticks(5);
    }
    void TearDown() override {
        if (ui) suil_instance_free(ui);
        if (host) suil_host_free(host);
        if (dpy) {
            XDestroyWindow(dpy, parent);
            XCloseDisplay(dpy);
        }
    }

    Window widget() const { return reinterpret_cast<Window>(suil_instance_get_widget(ui)); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            XSync(dpy, False);
            idle->idle(suil_instance_get_handle(ui));
        }
    }

    // Idle rounds until pred holds, at most 300 of them.
    template <class Pred>
    bool tickUntil(Pred pred) {
        for (int i = 0; i < 300 && !pred(); ++i) ticks(1);
        return pred();
    }

    // The window's pixels in a square around a panel point.
    std::vector<unsigned long> pixelsAround(double panelX, double panelY, int half) {
        const double s = width() / 2850.0;
        const int cx = static_cast<int>(panelX * s), cy = static_cast<int>(panelY * s);
        XImage* img = XGetImage(dpy, widget(), cx - half, cy - half, 2 * half, 2 * half, AllPlanes, ZPixmap);
        std::vector<unsigned long> px;
        if (!img) return px;
        for (int y = 0; y < 2 * half; ++y)
            for (int x = 0; x < 2 * half; ++x) px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }

    int width() const {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, widget(), &a);
        return a.width;
    }

    lt::LilvRig rig;
    HostSide side;
    Display* dpy = nullptr;
    Window parent = 0;
    SuilHost* host = nullptr;
    SuilInstance* ui = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
};

TEST_F(Lv2Ui, TheEditorAppearsInsideTheHostsWindow) {
    const Window w = widget();
    ASSERT_NE(w, 0u);
    Window root = 0, up = 0, *kids = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(dpy, w, &root, &up, &kids, &n));
    if (kids) XFree(kids);
    EXPECT_EQ(up, parent);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(dpy, w, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, 1640);  // the editor's default size
    EXPECT_EQ(a.height, 264);
    // Drawn: the panel is not one flat colour.
    const std::vector<unsigned long> px = pixelsAround(470, 128, 40);
    ASSERT_FALSE(px.empty());
    EXPECT_NE(std::count(px.begin(), px.end(), px[0]), static_cast<long>(px.size()));
}

TEST_F(Lv2Ui, DraggingAKnobWritesItsPortWithTouches) {
    const double s = width() / 2850.0;
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, widget(), DefaultRootWindow(dpy), static_cast<int>(470 * s),
                          static_cast<int>(128 * s), &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    ticks(3);
    for (int step = 1; step <= 6; ++step) {
        XTestFakeMotionEvent(dpy, -1, rx, ry - 10 * step, CurrentTime);
        ticks(2);
    }
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    ASSERT_TRUE(tickUntil([&] {
        return std::count_if(side.touches.begin(), side.touches.end(),
                             [](auto t) { return t.first == kInputPort && !t.second; }) > 0;
    })) << "the drag never ended its touch";
    std::vector<float> inputWrites;
    for (auto [port, v] : side.writes)
        if (port == kInputPort) inputWrites.push_back(v);
    ASSERT_FALSE(inputWrites.empty());
    // 60 pixels up at width 1640 is 60 / (250 s) of the travel: about 4.2 of the 0..10 scale.
    EXPECT_NEAR(inputWrites.back(), 2.5 + 10 * 60 / (250 * s) , 0.15);
    ASSERT_FALSE(side.touches.empty());
    EXPECT_EQ(side.touches.front(), (std::pair<uint32_t, bool>{kInputPort, true}));
    for (auto [port, v] : side.writes) EXPECT_EQ(port, kInputPort);
}

TEST_F(Lv2Ui, AHostControlChangeRedrawsTheKnob) {
    const std::vector<unsigned long> before = pixelsAround(710, 128, 20);  // the Volume knob
    ticks(5);
    EXPECT_EQ(pixelsAround(710, 128, 20), before) << "the knob changed with nothing changed";
    const float volume = 0.0f;  // from 10 (pointer at five o'clock) to 0 (seven o'clock)
    suil_instance_port_event(ui, kVolumePort, sizeof volume, 0, &volume);
    EXPECT_TRUE(tickUntil([&] { return pixelsAround(710, 128, 20) != before; }));
    EXPECT_TRUE(side.writes.empty()) << "a host's change must not come back as a write";
}

TEST_F(Lv2Ui, TheMagicEyeShowsTheLevelTheHostSends) {
    th::Library lib(TREVAK_CLAP_PATH);
    th::Host h;
    th::Instance clap(lib, h, lib.descriptor(0)->id);
    ASSERT_NE(clap.plugin()->get_extension(clap.plugin(), "com.mossgrove.trevak-mirvalde.meters/1"),
              nullptr);
    const std::vector<unsigned long> closed = pixelsAround(330, 128, 5);  // the eye's centre
    const float level = 1.0f;  // a full record level closes the gap in the middle
    suil_instance_port_event(ui, 30, sizeof level, 0, &level);
    EXPECT_TRUE(tickUntil([&] { return pixelsAround(330, 128, 5) != closed; }));
}

} // namespace
