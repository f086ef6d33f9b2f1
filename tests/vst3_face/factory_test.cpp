// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The VST3 factory of the built module, read the way a VST3 host reads it: ModuleEntry, then
// GetPluginFactory, then the factory's info and class list. The factory is clap-wrapper's; what
// it shows comes from our CLAP entry.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pluginterfaces/base/ipluginbase.h"

namespace {

using Steinberg::IPluginFactory;
using Steinberg::PClassInfo;
using Steinberg::PFactoryInfo;

// The module opened as a host opens it, with ModuleEntry/ModuleExit around its use.
class Vst3Module : public ::testing::Test {
protected:
    void SetUp() override {
        handle = dlopen(TREVAK_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        auto getFactory =
            reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(getFactory, nullptr);
        ASSERT_TRUE(entry(handle));
        entered = true;
        factory = getFactory();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        if (factory) factory->release();
        if (entered) {
            auto exitModule = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
            EXPECT_TRUE(exitModule && exitModule());
        }
        if (handle) dlclose(handle);
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};

std::string hex(const Steinberg::TUID id) {
    std::string out;
    char byte[3];
    for (int k = 0; k < 16; ++k) {
        std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(id[k]));
        out += byte;
    }
    return out;
}

} // namespace

TEST_F(Vst3Module, FactoryInfoNamesVendorUrlAndEmail) {
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "mossgrove");
    EXPECT_STREQ(info.url, "https://mossgrove.com");
    EXPECT_STREQ(info.email, "info@mossgrove.com");
}

TEST_F(Vst3Module, OneAudioEffectClassUnderItsFirstClassId) {
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo cls{};
    ASSERT_EQ(factory->getClassInfo(0, &cls), Steinberg::kResultOk);
    EXPECT_STREQ(cls.category, "Audio Module Class");
    EXPECT_STREQ(cls.name, "Trevak Mirvalde (after Ostrana Vellorix RX 214 M)");
    // VST3 projects store this id; it is what the SDK validator printed for the first VST3 build
    // (the wrapper derives it from the CLAP plug-in id), and must stay.
    EXPECT_EQ(hex(cls.cid), "70481ADF6D205F57A9855012B754113D");
}
