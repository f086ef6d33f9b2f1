// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Memory running out inside each LV2 entry point of the built bundle that allocates: the
// descriptors, instantiating the plug-in and its editor, and state save and restore. The bundle's
// binary is loaded as an LV2 host loads it; the host side here allocates nothing itself.

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/faults/fault_harness.h"

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

namespace {

// The bundle directory with its trailing slash: the binary's path and the bundle path handed to
// both instantiate calls are built by appending to it.
constexpr const char* kBundle = TREVAK_LV2_BUNDLES "/trevak-mirvalde.lv2/";

// A URID map in fixed memory.
struct Urids {
    // Fixed storage, so mapping a URI inside a failing run never calls the allocator and cannot be
    // the allocation that fails: at most 64 URIs of up to 127 characters each.
    char uris[64][128] = {};
    uint32_t count = 0;
    // A URI's id is its slot plus one, so 0 stays free to mean failure. For example, the first URI
    // gets 1, a second gets 2, and the first again gets 1. A full table, or a URI of 128
    // characters or more, gets 0.
    LV2_URID map(const char* uri) {
        for (uint32_t k = 0; k < count; ++k)
            if (std::strcmp(uris[k], uri) == 0) return k + 1;
        if (count == 64 || std::strlen(uri) >= sizeof uris[0]) return 0;
        std::strcpy(uris[count], uri);
        return ++count;
    }
};

// Holds a single value: each store overwrites it whatever the key, and a retrieve returns it for
// any key.
struct Store {
    Urids* urids = nullptr;
    char text[2048] = {};
    size_t size = 0;
    uint32_t type = 0;
};

LV2_State_Status storeText(LV2_State_Handle h, uint32_t, const void* value, size_t size,
                           uint32_t type, uint32_t) {
    auto& s = *static_cast<Store*>(h);
    // A value longer than the 2048-byte buffer is refused and nothing is copied; exactly 2048
    // bytes still fits.
    if (size > sizeof s.text) return LV2_STATE_ERR_NO_SPACE;
    std::memcpy(s.text, value, size);
    s.size = size;
    s.type = type;
    return LV2_STATE_SUCCESS;
}

// The returned pointer points into the Store and stays valid as long as the Store does; the flags
// claim plain, portable data.
const void* retrieveText(LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type,
                         uint32_t* flags) {
    auto& s = *static_cast<Store*>(h);
    *size = s.size;
    *type = s.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return s.text;
}

class LV2Faults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than
        // during a run.
        module = dlopen((std::string(kBundle) + "trevak-mirvalde.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        using Descriptor = const LV2_Descriptor* (*)(uint32_t);
        using UiDescriptor = const LV2UI_Descriptor* (*)(uint32_t);
        // The descriptors make their URIs on first use: that first use is where memory can fail.
        auto plugin = reinterpret_cast<Descriptor>(dlsym(module, "lv2_descriptor"));
        auto ui = reinterpret_cast<UiDescriptor>(dlsym(module, "lv2ui_descriptor"));
        // The last run is the one in which no allocation fails, so desc and uiDesc keep its
        // result. SetUp then stops each test if either stayed null.
        ft::injectFaults("lv2_descriptor", {[] {}, [&] { return (desc = plugin(0)) != nullptr; },
                                            [](bool) {}, [] {}});
        ft::injectFaults("lv2ui_descriptor", {[] {}, [&] { return (uiDesc = ui(0)) != nullptr; },
                                              [](bool) {}, [] {}});
    }
    static void TearDownTestSuite() {
        // The module is null when dlopen failed.
        if (module) dlclose(module);
    }

    void SetUp() override {
        ASSERT_NE(desc, nullptr);
        ASSERT_NE(uiDesc, nullptr);
    }
    // 48000 Hz stands for any host rate; the feature list offers only the URID map.
    LV2_Handle instantiate() { return desc->instantiate(desc, 48000, kBundle, features); }
    const LV2_State_Interface* state() const {
        return static_cast<const LV2_State_Interface*>(desc->extension_data(LV2_STATE__interface));
    }
    // The state text of a plug-in instance, saved with nothing failing.
    std::string savedText(LV2_Handle h) {
        Store s;
        EXPECT_EQ(state()->save(h, storeText, &s, 0, features), LV2_STATE_SUCCESS);
        return std::string(s.text, s.size);
    }

    static inline void* module = nullptr;
    static inline const LV2_Descriptor* desc = nullptr;
    static inline const LV2UI_Descriptor* uiDesc = nullptr;
    Urids urids;
    // The handle is this fixture's own Urids, so each test starts with an empty map.
    LV2_URID_Map map{&urids, [](LV2_URID_Map_Handle h, const char* uri) {
                         return static_cast<Urids*>(h)->map(uri);
                     }};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    // LV2 feature lists end with a null pointer.
    const LV2_Feature* features[2] = {&mapFeature, nullptr};
    LV2_Handle handle = nullptr;
};

} // namespace

TEST_F(LV2Faults, Instantiate) {
    // One silent buffer feeds both inputs. Output port 2 writes out[0] and port 3 writes out[1].
    float in[64] = {}, out[2][64] = {};
    ft::injectFaults("instantiate", {
        [] {},
        [this] { return (handle = instantiate()) != nullptr; },
        [&](bool ok) {
            // A failed instantiate returns null, which is an allowed result, and leaves no
            // instance to run.
            if (!ok) return;
            for (uint32_t port : {0u, 1u}) desc->connect_port(handle, port, in);
            for (uint32_t port : {2u, 3u}) desc->connect_port(handle, port, out[port - 2]);
            desc->activate(handle);
            desc->run(handle, 64);
            desc->deactivate(handle);
            for (float y : out[0]) EXPECT_LT(std::fabs(y), 1e-4f);  // silence in, silence out
        },
        [this] {
            // The handle is reset so that the next run's cleanup never sees an instance already
            // freed.
            if (handle) desc->cleanup(handle);
            handle = nullptr;
        },
    });
}

TEST_F(LV2Faults, StateSaveAndRestore) {
    handle = instantiate();
    ASSERT_NE(handle, nullptr);
    // Saved with nothing failing: the text every successful save under failure must equal.
    const std::string defaults = savedText(handle);
    desc->cleanup(handle);
    Store saved;
    ft::injectFaults("state save", {
        [this, &saved] {
            handle = instantiate();
            // Cleared on each run, so that text left by an earlier run cannot pass as this run's
            // save.
            saved = Store();
        },
        [this, &saved] {
            return state()->save(handle, storeText, &saved, 0, features) == LV2_STATE_SUCCESS;
        },
        [&](bool ok) {
            if (ok) {
                EXPECT_EQ(std::string(saved.text, saved.size), defaults);
            }
        },
        [this] { desc->cleanup(handle); },
    });

    Store loud;
    // sizeof counts the closing NUL, so the stored size includes it.
    const char text[] = "0=7\n15=-6\n# a line without an equals sign, ignored\n";
    std::memcpy(loud.text, text, sizeof text);
    loud.size = sizeof text;
    std::string restored;
    ft::injectFaults("state restore", {
        [&] {
            handle = instantiate();
            // Mapping the type here gives the same id on every run, because the map outlives the
            // runs.
            loud.type = urids.map(LV2_ATOM__String);
        },
        [&] {
            return state()->restore(handle, retrieveText, &loud, 0, features) ==
                   LV2_STATE_SUCCESS;
        },
        [&](bool ok) {
            // Saved after the harness has stopped failing allocations, so this save reflects only
            // what the restore left.
            const std::string now = savedText(handle);
            if (ok) {
                EXPECT_NE(now, defaults);
                // The first successful restore fixes the expected text, and every later success
                // must match it. A failed restore must leave exactly the defaults.
                if (restored.empty()) restored = now;
                EXPECT_EQ(now, restored);
            } else {
                EXPECT_EQ(now, defaults);
            }
        },
        [this] { desc->cleanup(handle); },
    });
}

// On the X server the test command runs the tests on.
TEST_F(LV2Faults, InstantiateTheEditor) {
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr) << "no X display (run the tests through tools/test.sh or xvfb-run)";
    const Window parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1640, 264, 0, 0, 0);
    // XSync makes sure the parent window exists on the server before the editor is handed it.
    XSync(dpy, False);
    // The parent feature carries the X window id cast to a pointer.
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature* uiFeatures[3] = {&mapFeature, &parentFeature, nullptr};
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    ft::injectFaults("editor", {
        [] {},
        [&] {
            // The write callback drops every message, and the controller is null.
            ui = uiDesc->instantiate(
                uiDesc, desc->URI, kBundle,
                [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr,
                &widget, uiFeatures);
            return ui != nullptr;
        },
        [&](bool ok) {
            if (ok) {
                // A successful instantiate must also hand back a widget.
                EXPECT_NE(widget, nullptr);
            }
        },
        [&] {
            if (ui) uiDesc->cleanup(ui);
            ui = nullptr;
        },
    });
    // By now every run's editor has been cleaned up by the finish step, so the parent can go.
    XDestroyWindow(dpy, parent);
    XCloseDisplay(dpy);
}
