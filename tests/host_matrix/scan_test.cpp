// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// What a host does when it scans for plug-ins: it loads the library, creates a throwaway instance
// while offering no host extension at all, reads descriptor, parameters, ports, latency, tail and
// state, and destroys it again, all without activating it. That must be cheap and ask nothing of
// the host; an instance of such a host must also run.

#include <clap/ext/gui.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "plugin/clap_extra.h"
#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

// Every main-thread query a scanner may make.
void readEverything(const clap_plugin_t* p) {
    auto ext = [p](const char* id) { return p->get_extension(p, id); };
    const auto* params = static_cast<const clap_plugin_params_t*>(ext(CLAP_EXT_PARAMS));
    ASSERT_NE(params, nullptr);
    for (uint32_t k = 0; k < params->count(p); ++k) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(p, k, &info));
        double v = 0;
        ASSERT_TRUE(params->get_value(p, info.id, &v));
        char text[64];
        ASSERT_TRUE(params->value_to_text(p, info.id, v, text, sizeof text));
    }
    const auto* ports = static_cast<const clap_plugin_audio_ports_t*>(ext(CLAP_EXT_AUDIO_PORTS));
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        ASSERT_EQ(ports->count(p, input), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(ports->get(p, 0, input, &info));
    }
    const auto* latency = static_cast<const clap_plugin_latency_t*>(ext(CLAP_EXT_LATENCY));
    ASSERT_NE(latency, nullptr);
    latency->get(p);
    const auto* tail = static_cast<const clap_plugin_tail_t*>(ext(CLAP_EXT_TAIL));
    ASSERT_NE(tail, nullptr);
    tail->get(p);
    const auto* gui = static_cast<const clap_plugin_gui_t*>(ext(CLAP_EXT_GUI));
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
    const auto* state = static_cast<const clap_plugin_state_t*>(ext(CLAP_EXT_STATE));
    ASSERT_NE(state, nullptr);
    std::string saved;
    clap_ostream_t out{&saved, [](const clap_ostream_t* s, const void* b, uint64_t n) -> int64_t {
                           static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(b),
                                                                     n);
                           return static_cast<int64_t>(n);
                       }};
    EXPECT_TRUE(state->save(p, &out));
}

// A copy of the built plug-in under another name, removed again at the end of the scope.
struct TempCopy {
    std::filesystem::path path;
    TempCopy() {
        path = std::filesystem::temp_directory_path() /
               ("trevak-scan-" + std::to_string(::getpid()) + ".clap");
        std::filesystem::copy_file(TREVAK_CLAP_PATH, path,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~TempCopy() { std::filesystem::remove(path); }
};

void offerNothing(th::Host& host) {
    host.offerParams = false;
    host.offerTimer = false;
    host.offerLatency = false;
}

} // namespace

TEST(Scan, ThrowawayInstanceAsksNothingOfTheHost) {
    th::Host host;
    offerNothing(host);
    const clap_plugin_factory_t* f = trevaktest::library().factory();
    const clap_plugin_t* p = f->create_plugin(f, host.clap(), trevaktest::pluginId());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->desc, trevaktest::library().descriptor(0));
    // Some hosts look up extensions before init.
    EXPECT_NE(p->get_extension(p, CLAP_EXT_PARAMS), nullptr);
    ASSERT_TRUE(p->init(p));
    readEverything(p);
    p->destroy(p);
    const th::HostCalls calls = host.calls();
    EXPECT_EQ(calls.requestRestart + calls.requestProcess + calls.requestCallback, 0);
    EXPECT_EQ(calls.requestFlush + calls.latencyChanged, 0);
    EXPECT_TRUE(calls.rescans.empty());
    EXPECT_TRUE(calls.timerPeriods.empty());
}

// A host that offers nothing can still activate, process and load state; the calls the plug-in
// would make into the missing host extensions (latency changed, rescan) are simply left out.
TEST(Scan, HostWithoutExtensionsRunsTheInstance) {
    hm::Rig rig({}, offerNothing);
    ASSERT_TRUE(rig.activate(96000, 256));  // a latency change the host cannot be told about
    const size_t total = hm::framesOf(96000, 0.05);
    const hm::Render r =
        rig.render(hm::programme(96000, total), hm::randomBlocks(total, 1, 256, 2));
    EXPECT_EQ(r.problem, "");
    EXPECT_TRUE(rig.inst().load("0=7\n15=-3\n"));  // changed values, no rescan to call
    EXPECT_EQ(rig.inst().value(0), 7);
    EXPECT_TRUE(rig.host.calls().rescans.empty());
}

// Loading the library runs no heavy static initialisation, and a new instance builds nothing
// before activation: building, compiling and warming up the circuits takes thousands of
// allocations (about 2500 for an activation at 48 kHz), an instance record with its queue and
// strings a handful. The library is loaded from a copy under another name, so that its
// initialisation runs again in this process. Loading counts operator new only: the dynamic
// loader's own records (malloc, some hundred for a module with its libraries) are not ours.
TEST(Scan, LoadingAndCreatingBuildNothingHeavy) {
    const TempCopy copy;
    const std::string path = copy.path.string();
    size_t loading = 0, instance = 0;
    {
        trevaktest::AllocationGuard loadGuard;
        th::Library lib(path);
        loading = loadGuard.cxxCount();
        th::Host host;
        offerNothing(host);
        const clap_plugin_factory_t* f = lib.factory();
        trevaktest::AllocationGuard instanceGuard;
        const clap_plugin_t* p = f->create_plugin(f, host.clap(), lib.descriptor(0)->id);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->init(p));
        readEverything(p);
        p->destroy(p);
        instance = instanceGuard.count();
    }
    EXPECT_LE(loading, 50u);
    EXPECT_LE(instance, 50u);
}
