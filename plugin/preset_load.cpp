// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The preset-load extension: a host loads a factory preset by the key its crawl gave it. Main
// thread. The values go in as a project load puts them in, so the host, the engine and the editor
// follow in the same way.

#include "plugin/callbacks.h"
#include "plugin/no_throw.h"
#include "plugin/plugin.h"
#include "plugin/preset_discovery.h"
#include "plugin/presets.h"

namespace {

bool pre_from_location(const clap_plugin_t* p, uint32_t kind, const char* location,
                       const char* key) {
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !key) return false;
    const int index = orFailure(-1, [key] { return presetByKey(key); });
    if (index < 0) return false;
    Plugin& pl = *self(p);
    loadValues(pl, presetValues(index));
    pl.presetChosen = index;
    return true;
}

} // namespace

const clap_plugin_preset_load_t EXT_PRESET_LOAD = {pre_from_location};
