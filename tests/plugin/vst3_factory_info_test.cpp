// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The factory info that clap-wrapper's VST3 face reads from the CLAP entry, as the wrapper finds
// it: by its published id, through the entry's get_factory.

#include "plugin/vst3_factory_info.h"
#include "tests/support/plugin_fixture.h"

using trevaktest::library;

namespace {

// The id clap-wrapper (include/clapwrapper/vst3.h) asks for, spelled out rather than taken from
// our own header.
constexpr char WRAPPER_INFO_ID[] = "clap.plugin-factory-info-as-vst3/0";

} // namespace

TEST(Vst3FactoryInfo, FoundByTheWrappersIdWithVendorAndContact) {
    const auto* info = static_cast<const clap_plugin_factory_as_vst3_t*>(
        library().entry().get_factory(WRAPPER_INFO_ID));
    ASSERT_NE(info, nullptr);
    // The wrapper ignores an info table that is the plug-in factory itself.
    EXPECT_NE(static_cast<const void*>(info), static_cast<const void*>(library().factory()));
    EXPECT_STREQ(info->vendor, "mossgrove");
    EXPECT_STREQ(info->vendor, library().descriptor(0)->vendor);
    // The domain the plug-in id "com.mossgrove.trevak-mirvalde" is named under.
    EXPECT_STREQ(info->vendor_url, "https://mossgrove.com");
    EXPECT_STREQ(info->email_contact, "info@mossgrove.com");
    // No per-plug-in details: the wrapper keeps the class id it derives from the plug-in id.
    EXPECT_EQ(info->get_vst3_info, nullptr);
}

TEST(Vst3FactoryInfo, OtherVersionsAndWrapperFormatsAreNotAnswered) {
    const char* ids[] = {
        "clap.plugin-factory-info-as-vst3/1",
        "clap.plugin-factory-info-as-vst3",
        "clap.plugin-factory-info-as-vst3/0 ",
        "clap.plugin-factory-info-as-auv2/0",
        "clap.plugin-info-as-vst3/0", // a plug-in extension, not a factory
    };
    for (const char* id : ids) EXPECT_EQ(library().entry().get_factory(id), nullptr) << id;
}
