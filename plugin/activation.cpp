// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Activation builds a running engine for a sample rate from the parameters; deactivation drops it.
// Start of processing and reset only ask the processing loop to clear the drum. Main thread for
// activation and deactivation, audio thread for start, stop and reset.

#include <cmath>

#include "engine/core.h"
#include "plugin/callbacks.h"
#include "plugin/latency.h"
#include "plugin/plugin.h"
#include "plugin/targets.h"

void stopAll(Plugin& pl) { pl.core.reset(); }

unsigned currentLatency(const Plugin& pl) {
    return pl.core ? static_cast<unsigned>(pl.core->latency) : 3u;
}

namespace {

// The host may change latency only during activation, and must be told that it did.
void reportLatency(Plugin& pl) {
    const uint32_t latency = currentLatency(pl);
    if (latency == pl.reportedLatency) return;
    pl.reportedLatency = latency;
    if (!pl.host || !pl.host->get_extension) return;
    const auto* ext =
        static_cast<const clap_host_latency_t*>(pl.host->get_extension(pl.host, CLAP_EXT_LATENCY));
    if (ext && ext->changed) ext->changed(pl.host);
}

void buildEngine(Plugin& pl, uint32_t maxFrames) {
    auto param = [&pl](int id) { return pl.params[id].load(); };
    pl.cur = targetSetting(pl);
    pl.core = std::make_unique<trevak::Core>();
    pl.core->init(pl.sampleRate, pl.cur, param(kMains) > 0.5 ? 60 : 50, param(kLevel) / 1000,
                  param(kVarispeed));
    trevak::Drum& drum = pl.core->drum;
    for (int k = 0; k < 4; ++k)  // the heads start in place, without gliding
        drum.headPos[k] = drum.headTarget[k] = headRatio(param(kHead1 + k));
    // Nothing has been heard yet: no fade toward the values the engine starts with.
    pl.outGain.jump(std::pow(10.0, param(kOutput) / 20));
    pl.level.jump(pl.core->fullScale);
    pl.monoIn.assign(static_cast<size_t>(maxFrames) + 16, 0.0f);
    pl.monoOut.assign(static_cast<size_t>(maxFrames) + 16, 0.0f);
}

} // namespace

bool pl_activate(const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames) {
    Plugin& pl = *self(p);
    if (!std::isfinite(rate) || rate <= 0) return false;
    pl.sampleRate = rate;
    stopAll(pl);
    try {
        buildEngine(pl, maxFrames);
    } catch (...) {
        stopAll(pl);
        return false;
    }
    pl.chunkLeft = 0;
    pl.resetReq.exchange(true);
    // The first block must run a full settings update even if no parameter moved: only that
    // update hands the engine its speed, wobble, level and output gain.
    pl.dirty.exchange(true);
    pl.active.exchange(true);
    reportLatency(pl);
    return true;
}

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
