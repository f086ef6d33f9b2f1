// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Memory running out inside each CLAP entry point that allocates: creating an instance, activation,
// state save and load, preset load and the preset listing, and opening the editor. The host here
// allocates nothing itself, so every failing allocation is the plug-in's.


#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "host/clap_host.h"
#include "plugin/clap_preset_api.h"
#include "tests/faults/fault_harness.h"

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

// The editor cases draw with cairo, which keeps a record per X connection and fontconfig's tables
// until the process ends (see tests/editor_x11/x_fixture.cpp); the sanitizer build's leak check
// is told so. The suppressions name frames inside libraries built without frame pointers: only
// the slow unwinder sees through them.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its exact name at start-up, which is why it has C
    // linkage and default visibility. Each `leak:` line suppresses leaks whose stack names that
    // library or function.
    return "leak:libfontconfig.so\nleak:cairo_xlib_surface_create\nleak:cairo_fill\n"
           "leak:cairo_show_text\n";
}
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    // AddressSanitizer reads these options the same way. With fast_unwind_on_malloc=0 it records
    // every allocation stack with the slow unwinder, so the function names in the suppressions
    // above can match.
    return "fast_unwind_on_malloc=0";
}

namespace {

// The function-local static opens the module on first use and keeps it loaded for the rest of the
// process, so every test and every fault cycle works on the same loaded library.
th::Library& library() {
    static th::Library lib(TREVAK_CLAP_PATH);
    return lib;
}

// Rescan, clear and flush requests are accepted and ignored. They allocate nothing, so any failing
// allocation in a cycle stays the plug-in's.
const clap_host_params_t kHostParams = {
    [](const clap_host_t*, clap_param_rescan_flags) {},
    [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
    [](const clap_host_t*) {},
};
// Registering a timer always succeeds and hands back id 1, and unregistering always succeeds. The
// test never calls the plug-in's timer callback, so the editor opens without timer ticks.
const clap_host_timer_support_t kHostTimer = {
    [](const clap_host_t*, uint32_t, clap_id* id) {
        *id = 1;
        return true;
    },
    [](const clap_host_t*, clap_id) { return true; },
};

// get_extension offers only params and timer support and returns null for any other id. The three
// trailing lambdas ignore restart, process and callback requests.
const clap_host_t kHost = {
    CLAP_VERSION_INIT, nullptr, "fault host", "mossgrove", "", "1.0",
    [](const clap_host_t*, const char* id) -> const void* {
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kHostParams;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &kHostTimer;
        return nullptr;
    },
    [](const clap_host_t*) {}, [](const clap_host_t*) {}, [](const clap_host_t*) {},
};

// Returns null when creation fails or when init fails. In the second case the half-made instance
// is destroyed here, so teardown only ever sees a fully initialised instance or null. Only
// descriptor 0 is used.
const clap_plugin_t* newPlugin() {
    const clap_plugin_factory_t* f = library().factory();
    const clap_plugin_t* p = f->create_plugin(f, &kHost, library().descriptor(0)->id);
    if (p && !p->init(p)) {
        p->destroy(p);
        return nullptr;
    }
    return p;
}

template <class T>
const T* ext(const clap_plugin_t* p, const char* id) {
    return static_cast<const T*>(p->get_extension(p, id));
}

using Values = std::array<double, 25>;

// Reads parameter ids 0 to 24 into the slots of the same index. `v{}` starts every slot at 0.
Values valuesOf(const clap_plugin_t* p) {
    Values v{};
    const auto* params = ext<clap_plugin_params_t>(p, CLAP_EXT_PARAMS);
    for (clap_id id = 0; id < 25; ++id) params->get_value(p, id, &v[id]);
    return v;
}

// Streams over fixed memory: the host side of state allocates nothing.
struct Bytes {
    // `size` counts the bytes written so far. `pos` is how far a reader has consumed them.
    char data[4096] = {};
    size_t size = 0, pos = 0;
};
clap_ostream_t writer(Bytes& b) {
    return {&b, [](const clap_ostream_t* s, const void* d, uint64_t n) -> int64_t {
                auto& b = *static_cast<Bytes*>(s->ctx);
                // A write past the 4096 bytes returns -1, which the plug-in receives as a stream
                // error; the buffer never grows.
                if (b.size + n > sizeof b.data) return -1;
                std::memcpy(b.data + b.size, d, n);
                b.size += n;
                return static_cast<int64_t>(n);
            }};
}
clap_istream_t reader(Bytes& b) {
    return {&b, [](const clap_istream_t* s, void* d, uint64_t n) -> int64_t {
                auto& b = *static_cast<Bytes*>(s->ctx);
                // Hands back at most what remains, for example size 30, pos 24, n 16 gives k 6.
                // Once pos reaches size, every read returns 0, the end of the stream.
                const size_t k = std::min<size_t>(n, b.size - b.pos);
                std::memcpy(d, b.data + b.pos, k);
                b.pos += k;
                return static_cast<int64_t>(k);
            }};
}

// TearDown destroys whatever instance the last cycle left and nulls the pointer. The cycles'
// clean-up steps call it, and when gtest calls it again at the end of the test it does nothing.
class Faults : public ::testing::Test {
protected:
    void TearDown() override {
        if (plugin) plugin->destroy(plugin);
        plugin = nullptr;
    }
    const clap_plugin_t* plugin = nullptr;
};

} // namespace

// Each injectFaults call in this file passes four steps: set-up, the call under test returning its
// success, a check that takes that result, and clean-up.
TEST_F(Faults, CreatingAnInstance) {
    // A fault-free instance supplies the defaults that every successful creation under faults must
    // reproduce. It is destroyed before the faults begin.
    const clap_plugin_t* first = newPlugin();
    const Values defaults = valuesOf(first);
    first->destroy(first);
    ft::injectFaults("create", {
        [] {},
        [this] { return (plugin = newPlugin()) != nullptr; },
        [&](bool ok) {
            if (ok) {
                EXPECT_EQ(valuesOf(plugin), defaults);
            }
        },
        [this] { TearDown(); },
    });
}

TEST_F(Faults, Activation) {
    ft::injectFaults("activate", {
        [this] { plugin = newPlugin(); },
        [this] { return plugin->activate(plugin, 48000, 1, 256); },
        [this](bool ok) {
            // An instance that could not activate stays usable: silent, and it activates later.
            th::Block block(256, 2, 2);
            // A constant 0.3 on both input channels, so an activated instance gives a nonzero
            // output sum.
            for (uint32_t i = 0; i < 256; ++i) block.in32(0)[i] = block.in32(1)[i] = 0.3f;
            const clap_process_t proc = block.process(nullptr, nullptr);
            // start_processing is called only after a successful activation. After a failed one,
            // process runs on the inactive instance and its output must be all zeros.
            if (ok) plugin->start_processing(plugin);
            plugin->process(plugin, &proc);
            double sum = 0;
            for (uint32_t i = 0; i < 256; ++i) sum += std::fabs(block.out32(0)[i]);
            EXPECT_TRUE(std::isfinite(sum));
            if (ok) {
                EXPECT_GT(sum, 0.0);
                plugin->stop_processing(plugin);
                plugin->deactivate(plugin);
            } else {
                EXPECT_EQ(sum, 0.0);
                // This retry runs without an injected fault and must succeed, showing that a
                // failed activation left nothing behind that blocks a later one.
                EXPECT_TRUE(plugin->activate(plugin, 48000, 1, 256));
                plugin->deactivate(plugin);
            }
        },
        [this] { TearDown(); },
    });
}

TEST_F(Faults, StateSave) {
    // A save from a fault-free instance is the reference. Any save that succeeds under faults must
    // produce the same bytes.
    Bytes reference;
    {
        const clap_plugin_t* p = newPlugin();
        const clap_ostream_t out = writer(reference);
        ASSERT_TRUE(ext<clap_plugin_state_t>(p, CLAP_EXT_STATE)->save(p, &out));
        p->destroy(p);
    }
    Bytes saved;
    ft::injectFaults("state save", {
        [this, &saved] {
            plugin = newPlugin();
            // Cleared each cycle so that bytes from a failed attempt do not end up in front of the
            // next attempt's output.
            saved = Bytes();
        },
        [this, &saved] {
            const clap_ostream_t out = writer(saved);
            return ext<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->save(plugin, &out);
        },
        [&](bool ok) {
            if (ok) {
                EXPECT_EQ(std::string(saved.data, saved.size),
                          std::string(reference.data, reference.size));
            }
        },
        [this] { TearDown(); },
    });
}

TEST_F(Faults, StateLoad) {
    // Long enough to be kept on the heap while it is read.
    Bytes text;
    // Three `index=value` lines set ids 0, 5 and 15. A successful load changes exactly those
    // three; a failed one must leave every value at its default, with none of the lines applied.
    const char lines[] = "0=7\n5=2\n15=-6\n# a line without an equals sign, ignored\n";
    std::memcpy(text.data, lines, sizeof lines - 1);
    text.size = sizeof lines - 1;
    Values defaults{};
    ft::injectFaults("state load", {
        [&] {
            plugin = newPlugin();
            defaults = valuesOf(plugin);
            // The same buffer is read in every cycle, so the reader goes back to its start.
            text.pos = 0;
        },
        [&] {
            const clap_istream_t in = reader(text);
            return ext<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->load(plugin, &in);
        },
        [&](bool ok) {
            Values expected = defaults;
            if (ok) {
                expected[0] = 7;
                expected[5] = 2;
                expected[15] = -6;
            }
            EXPECT_EQ(valuesOf(plugin), expected);
        },
        [this] { TearDown(); },
    });
}

TEST_F(Faults, PresetLoad) {
    Values preset{}, defaults{};
    {
        const clap_plugin_t* p = newPlugin();
        defaults = valuesOf(p);
        const auto* load = ext<clap_plugin_preset_load_t>(p, CLAP_EXT_PRESET_LOAD);
        ASSERT_TRUE(load->from_location(p, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                        "dark-cellar"));
        preset = valuesOf(p);
        p->destroy(p);
    }
    // Without a difference here, the check below could not tell a loaded preset from a load that
    // did nothing.
    ASSERT_NE(preset, defaults);
    ft::injectFaults("preset load", {
        [this] { plugin = newPlugin(); },
        [this] {
            const auto* load = ext<clap_plugin_preset_load_t>(plugin, CLAP_EXT_PRESET_LOAD);
            return load->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                       "dark-cellar");
        },
        [&](bool ok) { EXPECT_EQ(valuesOf(plugin), ok ? preset : defaults); },
        [this] { TearDown(); },
    });
}

TEST_F(Faults, PresetListing) {
    const auto* factory = static_cast<const clap_preset_discovery_factory_t*>(
        library().entry().get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    ASSERT_NE(factory, nullptr);
    // A static, because the receiver's callbacks are captureless lambdas turned into function
    // pointers and cannot reach a local variable. It counts the begin_preset calls, and a complete
    // listing reports 14.
    static int begun = 0;
    clap_preset_discovery_indexer_t indexer{};
    indexer.clap_version = CLAP_VERSION_INIT;
    indexer.declare_location = [](const clap_preset_discovery_indexer_t*,
                                  const clap_preset_discovery_location_t*) { return true; };
    clap_preset_discovery_metadata_receiver_t receiver{};
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t*, const char*,
                               const char*) { return ++begun, true; };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t*,
                                const clap_universal_plugin_id_t*) {};
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t*, uint32_t) {};
    receiver.add_creator = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_description = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    const clap_preset_discovery_provider_t* provider = nullptr;
    ft::injectFaults("preset listing", {
        [] { begun = 0; },
        [&] {
            // A new provider for each cycle. Clean-up destroys it even when init or get_metadata
            // failed afterwards.
            provider = factory->create(factory, &indexer, factory->get_descriptor(factory, 0)->id);
            return provider && provider->init(provider) &&
                   provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                          nullptr, &receiver);
        },
        [](bool ok) {
            if (ok) {
                EXPECT_EQ(begun, 14);
            }
        },
        [&] {
            if (provider) provider->destroy(provider);
            provider = nullptr;
        },
    });
}

// On the X server the test command runs the tests on.
TEST_F(Faults, OpeningTheEditor) {
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr) << "no X display (run the tests through tools/test.sh or xvfb-run)";
    // The host's parent window. XSync makes the server create it before the plug-in tries to
    // reparent into it.
    const Window parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1640, 264, 0, 0, 0);
    XSync(dpy, False);
    bool created = false;
    ft::injectFaults("editor", {
        [this, &created] {
            plugin = newPlugin();
            created = false;
        },
        [this, &created, parent] {
            const auto* gui = ext<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI);
            created = gui->create(plugin, CLAP_WINDOW_API_X11, false);
            clap_window_t w{};
            w.api = CLAP_WINDOW_API_X11;
            w.x11 = parent;
            return created && gui->set_parent(plugin, &w) && gui->show(plugin);
        },
        [dpy, parent](bool ok) {
            if (!ok) return;
            Window root, up, *kids = nullptr;
            unsigned n = 0;
            // XQueryTree lists the parent's direct children. After a successful show, exactly one
            // child must be there.
            XQueryTree(dpy, parent, &root, &up, &kids, &n);
            if (kids) XFree(kids);
            EXPECT_EQ(n, 1u) << "the editor's window inside the parent";
        },
        [this, &created] {
            // The editor is destroyed only if create succeeded, and before the instance that owns
            // it.
            if (created) ext<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI)->destroy(plugin);
            TearDown();
        },
    });
    // The parent outlives every cycle and is removed only after all of them.
    XDestroyWindow(dpy, parent);
    XCloseDisplay(dpy);
}
