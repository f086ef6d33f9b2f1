// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "host/preset_crawl.h"

#include <memory>

namespace th {
namespace {

struct IndexerData {
    PresetCrawl* crawl;
};

bool ix_declare_filetype(const clap_preset_discovery_indexer_t*,
                         const clap_preset_discovery_filetype_t*) {
    return true;
}

// Records each location a provider declares during its init into the shared crawl. crawlProvider
// then asks for metadata on every entry appended after the provider was created.
bool ix_declare_location(const clap_preset_discovery_indexer_t* ix,
                         const clap_preset_discovery_location_t* loc) {
    auto* crawl = static_cast<IndexerData*>(ix->indexer_data)->crawl;
    // A null location or name is refused with false and never stored, so it gets no metadata pass.
    if (!loc || !loc->name) {
        crawl->errors.push_back("a location without a name");
        return false;
    }
    // hasPath keeps a null location pointer apart from an empty string, because path alone reads
    // "" in both cases. get_metadata and loadPreset pass null again when hasPath is false.
    PresetLocation l{loc->flags, loc->name, loc->kind, loc->location != nullptr,
                     loc->location ? loc->location : ""};
    // The location is still stored after this error, so its presets are crawled anyway.
    if (l.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && l.hasPath)
        crawl->errors.push_back("a location of kind plugin with a path");
    crawl->locations.push_back(l);
    return true;
}

// Soundpacks are accepted and dropped; true lets the provider go on declaring.
bool ix_declare_soundpack(const clap_preset_discovery_indexer_t*,
                          const clap_preset_discovery_soundpack_t*) {
    return true;
}

const void* ix_get_extension(const clap_preset_discovery_indexer_t*, const char*) {
    return nullptr;
}

// Context for one get_metadata pass: each preset begun during it copies this location and provider
// id.
struct ReceiverData {
    PresetCrawl* crawl;
    PresetLocation location;
    std::string provider;
    // Metadata callbacks edit the preset most recently appended to the crawl. This is null while
    // no preset exists yet, which turns those callbacks into no-ops.
    FoundPreset* current() { return crawl->presets.empty() ? nullptr : &crawl->presets.back(); }
};

ReceiverData& rd(const clap_preset_discovery_metadata_receiver_t* r) {
    return *static_cast<ReceiverData*>(r->receiver_data);
}

// The numeric code is dropped. A null message still adds an entry, so each reported error is
// counted.
void rc_on_error(const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* message) {
    rd(r).crawl->errors.push_back(message ? message : "an error without a message");
}

bool rc_begin_preset(const clap_preset_discovery_metadata_receiver_t* r, const char* name,
                     const char* key) {
    ReceiverData& d = rd(r);
    // A location that holds several presets must tell them apart by key.
    if (!name || !key) d.crawl->errors.push_back("a preset without a name or load key");
    // The preset is stored even without a name or key, with "" in their place, and true lets the
    // provider keep reporting.
    FoundPreset p;
    p.name = name ? name : "";
    p.loadKey = key ? key : "";
    p.location = d.location;
    p.provider = d.provider;
    d.crawl->presets.push_back(p);
    return true;
}

void rc_add_plugin_id(const clap_preset_discovery_metadata_receiver_t* r,
                      const clap_universal_plugin_id_t* id) {
    // Stored as "abi:id": abi "clap" and id "x.y" give "clap:x.y". An id with a null part is
    // skipped.
    if (FoundPreset* p = rd(r).current(); p && id && id->abi && id->id)
        p->pluginIds.push_back(std::string(id->abi) + ":" + id->id);
}
// Soundpack ids, creators, timestamps, features and extra info are accepted and discarded.
void rc_set_soundpack_id(const clap_preset_discovery_metadata_receiver_t*, const char*) {}
void rc_set_flags(const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
    // Each call replaces the flags rather than combining them.
    if (FoundPreset* p = rd(r).current()) p->flags = flags;
}
void rc_add_creator(const clap_preset_discovery_metadata_receiver_t*, const char*) {}
void rc_set_description(const clap_preset_discovery_metadata_receiver_t* r, const char* text) {
    if (FoundPreset* p = rd(r).current(); p && text) p->description = text;
}
void rc_set_timestamps(const clap_preset_discovery_metadata_receiver_t*, clap_timestamp,
                       clap_timestamp) {}
void rc_add_feature(const clap_preset_discovery_metadata_receiver_t*, const char*) {}
void rc_add_extra_info(const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {
}

// Runs one provider through its life: create with an indexer bound to the crawl, init (which
// declares locations), one get_metadata pass per newly declared location, then destroy.
void crawlProvider(const clap_preset_discovery_factory_t* f, const char* providerId,
                   PresetCrawl& crawl) {
    IndexerData data{&crawl};
    // The indexer and its data are stack locals, valid only until this function returns; destroy
    // below runs before that.
    const clap_preset_discovery_indexer_t indexer = {{1, 2, 2},
                                                     "trevak test host",
                                                     "mossgrove",
                                                     "",
                                                     "1",
                                                     &data,
                                                     ix_declare_filetype,
                                                     ix_declare_location,
                                                     ix_declare_soundpack,
                                                     ix_get_extension};
    const clap_preset_discovery_provider_t* provider = f->create(f, &indexer, providerId);
    if (!provider) {
        crawl.errors.push_back(std::string("provider ") + providerId + " could not be created");
        return;
    }
    // Earlier providers' locations share this vector; starting here limits the metadata pass to
    // what this provider declared.
    const size_t firstLocation = crawl.locations.size();
    if (!provider->init(provider)) {
        crawl.errors.push_back(std::string("provider ") + providerId + " failed to initialise");
    } else {
        for (size_t i = firstLocation; i < crawl.locations.size(); ++i) {
            // Copied by value, because a push_back into locations during get_metadata could move
            // the vector's storage.
            const PresetLocation loc = crawl.locations[i];
            // The receiver is rebuilt per location, so each preset carries the location it came
            // from.
            ReceiverData rdata{&crawl, loc, providerId};
            const clap_preset_discovery_metadata_receiver_t receiver = {
                &rdata,           rc_on_error,         rc_begin_preset,
                rc_add_plugin_id, rc_set_soundpack_id, rc_set_flags,
                rc_add_creator,   rc_set_description,  rc_set_timestamps,
                rc_add_feature,   rc_add_extra_info};
            // A failing location is reported and the rest are still crawled; presets it began
            // before failing are kept.
            if (!provider->get_metadata(provider, loc.kind,
                                        loc.hasPath ? loc.path.c_str() : nullptr, &receiver))
                crawl.errors.push_back("get_metadata failed for location " + loc.name);
        }
    }
    // Runs after a failed init too, so every created provider is destroyed.
    provider->destroy(provider);
}

} // namespace

const clap_preset_discovery_factory_t* presetFactory(const Library& lib, const char* factoryId) {
    return static_cast<const clap_preset_discovery_factory_t*>(lib.entry().get_factory(factoryId));
}

PresetCrawl crawlPresets(const Library& lib) {
    PresetCrawl crawl;
    const auto* f = presetFactory(lib, CLAP_PRESET_DISCOVERY_FACTORY_ID);
    // The compat id is tried only when the current factory id is missing.
    if (!f) f = presetFactory(lib, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT);
    if (!f) return crawl;
    for (uint32_t i = 0; i < f->count(f); ++i) {
        const auto* desc = f->get_descriptor(f, i);
        if (!desc || !desc->id) {
            crawl.errors.push_back("a provider without a descriptor");
            continue;
        }
        // The descriptor struct is copied, but its string fields remain the library's pointers.
        crawl.providers.push_back(*desc);
        crawlProvider(f, desc->id, crawl);
    }
    return crawl;
}

// Tries the current preset-load id, then the compat one, and returns false when neither exists.
// Otherwise it returns from_location's answer for the crawled kind, path (null without one) and
// load key.
bool loadPreset(const Instance& inst, const FoundPreset& preset) {
    const auto* ext = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    if (!ext) ext = inst.ext<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD_COMPAT);
    if (!ext) return false;
    return ext->from_location(inst.plugin(), preset.location.kind,
                              preset.location.hasPath ? preset.location.path.c_str() : nullptr,
                              preset.loadKey.c_str());
}

} // namespace th
