// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What a host's preset browser does with a CLAP file: asks for its preset-discovery factory,
// creates each provider with an indexer that records the declared locations, and reads every
// location's presets through a metadata receiver.

#include "host/clap_host.h"
#include "plugin/clap_preset_api.h"

#include <string>
#include <vector>

namespace th {

struct PresetLocation {
    uint32_t flags = 0;
    std::string name;
    uint32_t kind = 0;
    bool hasPath = false; // false: the location pointer was null
    std::string path;
};

struct FoundPreset {
    std::string name, loadKey, description;
    uint32_t flags = 0;
    std::vector<std::string> pluginIds; // "abi:id"
    PresetLocation location;
    std::string provider; // provider id
};

struct PresetCrawl {
    std::vector<clap_preset_discovery_provider_descriptor_t> providers;
    std::vector<PresetLocation> locations;
    std::vector<FoundPreset> presets;
    std::vector<std::string> errors; // what the host side found wrong, plus on_error reports
};

// The factory under this id, or null.
const clap_preset_discovery_factory_t* presetFactory(const Library& lib, const char* factoryId);

// Crawls every provider of the factory (the current id first, the draft id otherwise). A library
// without one gives an empty result.
PresetCrawl crawlPresets(const Library& lib);

// Loads a crawled preset into an instance through the preset-load extension.
bool loadPreset(const Instance& inst, const FoundPreset& preset);

} // namespace th
