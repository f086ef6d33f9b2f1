// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// An instance made from the shell's own objects linked into the test program, for the few checks
// that need to look at the instance record (flags the host cannot see, the editor queue).

#include <gtest/gtest.h>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "host/clap_host.h"

namespace trevaktest {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        clap = create(nullptr, host.clap(), DESC.id);
        ASSERT_NE(clap, nullptr);
        ASSERT_TRUE(clap->init(clap));
        pl = self(clap);
    }
    void TearDown() override {
        if (clap) clap->destroy(clap);
    }
    // Posts an editor record the way the editor's callbacks do.
    void queue(int param, double value, int kind) {
        const Plugin::GuiEv e{param, value, kind};
        pl->guiEvents.post(&e, 1);
    }
    // Whether no editor record waits for the host (takes out any that does).
    bool nothingQueued() {
        int n = 0;
        pl->guiEvents.drain([&n](const Plugin::GuiEv&) { ++n; });
        return n == 0;
    }
    const clap_plugin_params_t* params() const {
        return static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
    }

    th::Host host;
    const clap_plugin_t* clap = nullptr;
    Plugin* pl = nullptr;
};

} // namespace trevaktest
