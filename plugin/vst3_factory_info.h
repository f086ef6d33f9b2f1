// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The factory that clap-wrapper asks a CLAP entry for when it builds a VST3 factory: it fills the
// VST3 factory info (vendor, URL, e-mail) that a VST3 host shows. Declared here with the wrapper's
// published layout, so that the plain CLAP build needs none of the wrapper's headers.

#include <cstdint>

static const char CLAP_PLUGIN_FACTORY_INFO_VST3[] = "clap.plugin-factory-info-as-vst3/0";

extern "C" {
// Per-plug-in VST3 details (vendor, class id, sub-categories); this library offers none.
typedef struct clap_plugin_info_as_vst3 clap_plugin_info_as_vst3_t;

typedef struct clap_plugin_factory_as_vst3 {
    // Null members leave the wrapper's own choice in place.
    const char* vendor;
    const char* vendor_url;
    const char* email_contact;
    const clap_plugin_info_as_vst3_t* (*get_vst3_info)(const clap_plugin_factory_as_vst3* factory,
                                                       uint32_t index);
} clap_plugin_factory_as_vst3_t;
}
