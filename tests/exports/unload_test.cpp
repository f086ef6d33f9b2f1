// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// A host that loads and unloads the plug-in again and again (scanning, reopening projects) must
// not lose memory on every cycle. The graphics libraries the module links allocate tables when
// they are loaded and never free them; this program links none of them itself, so they come and
// go with the module unless the module stays loaded.

#include <dlfcn.h>
#include <malloc.h>

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One host's use of a module: load it, ask it for what a host asks first, unload it.
bool cycle(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return false;
    bool ok = false;
    if (auto* e = static_cast<const clap_plugin_entry_t*>(dlsym(h, "clap_entry"))) {
        ok = e->init(path.c_str()) && e->get_factory(CLAP_PLUGIN_FACTORY_ID);
        e->deinit();
    } else if (auto d = reinterpret_cast<const void* (*)(uint32_t)>(dlsym(h, "lv2_descriptor"))) {
        ok = d(0) != nullptr;
    }
    dlclose(h);
    return ok;
}

size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace

TEST(Unload, TwentyLoadsLeaveNothingBehind) {
    std::vector<std::string> modules = {TREVAK_CLAP_PATH};
    if (*TREVAK_LV2_PATH) modules.push_back(TREVAK_LV2_PATH);
    for (const std::string& path : modules) {
        // The first cycles may leave what stays for the life of the process (the loader's own
        // records); from then on every cycle must leave nothing (before: 12 KiB each).
        ASSERT_TRUE(cycle(path)) << path;
        ASSERT_TRUE(cycle(path)) << path;
        const size_t before = heapInUse();
        for (int k = 0; k < 18; ++k) ASSERT_TRUE(cycle(path)) << path;
        EXPECT_LT(heapInUse() - before, 1024u) << path << ": heap grew over 18 cycles";
    }
}
