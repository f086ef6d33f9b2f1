// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The preset-discovery factory: one provider that shows hosts the factory presets, all of them
// inside the plug-in file itself (one location of kind "plugin"), each with its load key.

#include "plugin/preset_discovery.h"

#include "plugin/no_throw.h"
#include "plugin/plugin.h"
#include "plugin/presets.h"

#include <cstring>
#include <new>

namespace {

// The first field is the CLAP version this provider declares. pdf_create compares the id string
// with the id a host asks for.
const clap_preset_discovery_provider_descriptor_t PROVIDER_DESC = {
    {1, 2, 2},
    "com.mossgrove.trevak-mirvalde.factory-presets",
    "Trevak Mirvalde factory presets",
    "mossgrove",
};

// The one location: the presets live in the binary, so it has no path.
bool prov_init(const clap_preset_discovery_provider_t* provider) {
    const auto* indexer =
        static_cast<const clap_preset_discovery_indexer_t*>(provider->provider_data);
    const clap_preset_discovery_location_t location = {
        CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory presets",
        CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    // The call fails when the indexer offers no declare_location. This one location, of kind
    // plugin with a null path, is the only one prov_get_metadata accepts.
    return indexer->declare_location && indexer->declare_location(indexer, &location);
}

// Frees the provider that pdf_create allocated with new.
void prov_destroy(const clap_preset_discovery_provider_t* provider) {
    delete provider;
}

bool prov_get_metadata(const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                       const clap_preset_discovery_metadata_receiver_t* receiver) {
    // Any other kind, a non-null location path or a null receiver is refused before the receiver
    // is touched.
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver) return false;
    const clap_universal_plugin_id_t plugin = {"clap", DESC.id};
    // The crawl runs inside orFailure, with false as its fallback result.
    return orFailure(false, [&] {
        for (int i = 0; i < presetCount(); ++i) {
            const std::string key = presetKey(i);
            // If the receiver declines a preset, the crawl stops there and still reports success.
            // The key given here is the one pre_from_location later resolves through presetByKey.
            if (!receiver->begin_preset(receiver, presetAt(i).name, key.c_str())) break;
            // Each preset is tied to this plug-in through its descriptor id under the "clap" ABI.
            receiver->add_plugin_id(receiver, &plugin);
            receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
            receiver->add_creator(receiver, DESC.vendor);
            receiver->set_description(receiver, presetAt(i).description);
        }
        return true;
    });
}

const void* prov_get_extension(const clap_preset_discovery_provider_t*, const char*) {
    return nullptr;
}

uint32_t pdf_count(const clap_preset_discovery_factory_t*) {
    return 1;
}

const clap_preset_discovery_provider_descriptor_t*
pdf_get_descriptor(const clap_preset_discovery_factory_t*, uint32_t index) {
    // There is one provider, so every index except 0 yields null.
    return index == 0 ? &PROVIDER_DESC : nullptr;
}

const clap_preset_discovery_provider_t* pdf_create(const clap_preset_discovery_factory_t*,
                                                   const clap_preset_discovery_indexer_t* indexer,
                                                   const char* providerId) {
    // A null indexer or an unknown provider id yields null. new (std::nothrow) also yields null if
    // allocation fails, so nothing here throws.
    if (!indexer || !providerId || std::strcmp(providerId, PROVIDER_DESC.id) != 0) return nullptr;
    auto* provider = new (std::nothrow) clap_preset_discovery_provider_t{
        &PROVIDER_DESC,    const_cast<clap_preset_discovery_indexer_t*>(indexer),
        prov_init,         prov_destroy,
        prov_get_metadata, prov_get_extension};
    return provider;
}

} // namespace

const clap_preset_discovery_factory_t PRESET_FACTORY = {pdf_count, pdf_get_descriptor, pdf_create};
