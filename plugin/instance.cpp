// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Creating, looking into and destroying an instance.

#include <cstring>

#include "engine/core.h"
#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "plugin/preset_discovery.h"

namespace {

// CLAP allows looking up host extensions from init on, not before.
bool pl_init(const clap_plugin_t* p) {
    Plugin& pl = *self(p);
    // hostParams stays null when the host offers no params extension; requestFlush checks for
    // that.
    if (pl.host && pl.host->get_extension)
        pl.hostParams = static_cast<const clap_host_params_t*>(
            pl.host->get_extension(pl.host, CLAP_EXT_PARAMS));
    return true;
}
void pl_main(const clap_plugin_t*) {}

void pl_destroy(const clap_plugin_t* p) {
    Plugin* pl = self(p);
    // The editor and its host timer are torn down before the instance memory is deleted.
    destroyEditor(*pl);
    stopAll(*pl);
    delete pl;
}

const void* pl_ext(const clap_plugin_t*, const char* id) {
    if (!id) return nullptr;
    // Ids are matched by exact string comparison. Some extensions are also answered under a compat
    // id, and any unknown id yields null.
    auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    if (is(CLAP_EXT_GUI)) return &EXT_GUI;
    if (is(CLAP_EXT_TIMER_SUPPORT)) return &EXT_TIMER;
    if (is(CLAP_EXT_LATENCY)) return &EXT_LATENCY;
    if (is(CLAP_EXT_TAIL)) return &EXT_TAIL;
    if (is(CLAP_EXT_PARAMS)) return &EXT_PARAMS;
    if (is(CLAP_EXT_AUDIO_PORTS)) return &EXT_PORTS;
    if (is(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS) || is(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT))
        return &EXT_CAP;
    if (is(CLAP_EXT_STATE)) return &EXT_STATE;
    if (is(TREVAK_EXT_METERS)) return &EXT_METERS;
    if (is(CLAP_EXT_PRESET_LOAD) || is(CLAP_EXT_PRESET_LOAD_COMPAT)) return &EXT_PRESET_LOAD;
    return nullptr;
}

} // namespace

Plugin::Plugin(const clap_host_t* h) : host(h) {
    // Each parameter starts at its row default, so a new instance matches the parameter table's
    // default_value.
    for (int id = 0; id < kParamCount; ++id) params[id].store(PD[id].def);
    clap.desc = &DESC;
    // plugin_data holds this object, and create hands the host the address of this clap member.
    clap.plugin_data = this;
    clap.init = pl_init;
    clap.destroy = pl_destroy;
    clap.activate = pl_activate;
    clap.deactivate = pl_deactivate;
    clap.start_processing = pl_start;
    clap.stop_processing = pl_stop;
    clap.reset = pl_reset;
    clap.process = pl_process;
    clap.get_extension = pl_ext;
    clap.on_main_thread = pl_main;
}

Plugin::~Plugin() = default;

// Returns null for any other plug-in id, and when memory runs out (nothing half built escapes).
const clap_plugin_t* create(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    if (!id || std::strcmp(id, DESC.id) != 0) return nullptr;
    try {
        // The handle stays valid until pl_destroy deletes the Plugin that owns it.
        return &(new Plugin(host))->clap;
    } catch (...) {
        return nullptr;
    }
}
