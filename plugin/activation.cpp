// Activation, deactivation, and the host's requests for a fresh start.

#include "plugin/callbacks.h"
#include "plugin/latency.h"
#include "plugin/plugin.h"

void stopAll(Plugin& pl) { pl.core = nullptr; }

unsigned currentLatency(const Plugin&) { return 3; }

// The engine arrives with the processing work; until then activation reports failure.
bool pl_activate(const clap_plugin_t*, double, uint32_t, uint32_t) { return false; }

void pl_deactivate(const clap_plugin_t* p) {
    Plugin& pl = *self(p);
    pl.active.exchange(false);
    stopAll(pl);
}

bool pl_start(const clap_plugin_t* p) {
    self(p)->resetReq.exchange(true);
    return true;
}

void pl_stop(const clap_plugin_t*) {}

void pl_reset(const clap_plugin_t* p) { self(p)->resetReq.exchange(true); }
