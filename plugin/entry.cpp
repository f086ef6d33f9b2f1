// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The library's CLAP face: the exported entry, the factory and the one descriptor, and the
// factory info that the VST3 face shows.

#include <cstring>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "plugin/preset_discovery.h"
#include "plugin/vst3_factory_info.h"
#include "trevak_version.h"

namespace {

const char* FEATURES[] = {"audio-effect", "delay", "mono", nullptr};

// The vendor as hosts show it; the domain is the one the plug-in id is named under.
#define TREVAK_VENDOR_DOMAIN "mossgrove.com"
constexpr char VENDOR[] = "mossgrove";
constexpr char VENDOR_URL[] = "https://" TREVAK_VENDOR_DOMAIN;
constexpr char VENDOR_EMAIL[] = "info@" TREVAK_VENDOR_DOMAIN;
#undef TREVAK_VENDOR_DOMAIN

} // namespace

const clap_plugin_descriptor_t DESC = {
    {1, 2, 2},
    "com.mossgrove.trevak-mirvalde",
    "Trevak Mirvalde (after Ostrana Vellorix RX 214 M)",
    VENDOR,
    "",
    "",
    "",
    TREVAK_VERSION,
    "Tube echo with magnetic drum after the schematic of the Ostrana Vellorix RX 214 M: input, "
    "mixer and record amplifier as tube circuits (ECC83, ECC82), steel-wire drum with four "
    "playback heads (74, 149, 223, 298 ms at 50 Hz), permanent-magnet erase, playback preamps, "
    "ECHO/REPEAT/SWELL, playback and feedback head buttons, length of swell, volume, bass, "
    "treble, magic eye; level, output and 50/60 Hz drum speed added, trimmer TD as dry control "
    "and varispeed (a later modification); mono",
    FEATURES,
};

namespace {

uint32_t fac_count(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* fac_desc(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &DESC : nullptr;
}

const clap_plugin_factory_t FACTORY = {fac_count, fac_desc, create};

// Read by clap-wrapper's VST3 face for the factory info; without it the wrapper shows a bare
// "info@" and an empty URL. No per-plug-in details: the wrapper derives the VST3 class id from the
// plug-in id, and VST3 projects saved so far refer to the plug-in by that id.
const clap_plugin_factory_as_vst3_t FACTORY_VST3 = {VENDOR, VENDOR_URL, VENDOR_EMAIL, nullptr};

bool trevak_entry_init(const char*) { return true; }
void trevak_entry_deinit() {}

const void* trevak_entry_factory(const char* factoryId) {
    if (!factoryId) return nullptr;
    auto is = [factoryId](const char* id) { return std::strcmp(factoryId, id) == 0; };
    if (is(CLAP_PLUGIN_FACTORY_ID)) return &FACTORY;
    if (is(CLAP_PLUGIN_FACTORY_INFO_VST3)) return &FACTORY_VST3;
    if (is(CLAP_PRESET_DISCOVERY_FACTORY_ID) || is(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return &PRESET_FACTORY;
    return nullptr;
}

} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    {1, 2, 10},
    trevak_entry_init,
    trevak_entry_deinit,
    trevak_entry_factory,
};
