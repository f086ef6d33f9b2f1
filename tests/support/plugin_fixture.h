// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Loads the built plug-in once per test program and gives each test a fresh host and instance.

#include <gtest/gtest.h>

#include <memory>

#include "host/clap_host.h"

namespace trevaktest {

inline th::Library& library() {
    static th::Library lib(TREVAK_CLAP_PATH);
    return lib;
}

inline const char* pluginId() { return library().descriptor(0)->id; }

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { inst = std::make_unique<th::Instance>(library(), host, pluginId()); }
    void TearDown() override { inst.reset(); }

    th::Host host;
    std::unique_ptr<th::Instance> inst;
};

} // namespace trevaktest
