// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Audio ports (one input, one output, mono or stereo as the host configures), latency and tail.
// Main thread.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/loop_threshold.h"
#include "plugin/latency.h"
#include "plugin/plugin.h"

namespace {

// A single port in each direction: the same count of 1 serves inputs and outputs.
uint32_t ap_count(const clap_plugin_t*, bool) { return 1; }

// Only port 0 exists, so any other index, or a null info, is refused. The channel count is read
// from the atomic that cap_apply writes, and the memset clears every field not set below.
// CLAP_INVALID_ID for in_place_pair means the input and output buffers are not paired for in-place
// processing.
bool ap_get(const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (index != 0 || !info) return false;
    const Plugin& pl = *self(p);
    const int32_t channels = isInput ? pl.inChannels.load() : pl.outChannels.load();
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = static_cast<uint32_t>(channels);
    info->port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}

// Accepts port 0 with 1 or 2 channels. A null port_type leaves the type open; a named type must
// agree with the count, so 2 channels with CLAP_PORT_MONO is refused.
bool requestOk(const clap_audio_port_configuration_request_t& r) {
    if (r.port_index != 0 || (r.channel_count != 1 && r.channel_count != 2)) return false;
    if (!r.port_type) return true;
    return std::strcmp(r.port_type, r.channel_count == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO) == 0;
}

bool cap_can(const clap_plugin_t*, const clap_audio_port_configuration_request_t* req,
             uint32_t count) {
    // An empty request list passes, even with a null pointer.
    if (count && !req) return false;
    for (uint32_t k = 0; k < count; ++k)
        if (!requestOk(req[k])) return false;
    return true;
}

bool cap_apply(const clap_plugin_t* p, const clap_audio_port_configuration_request_t* req,
               uint32_t count) {
    // The whole list is checked before any count changes, so one bad entry leaves both directions
    // as they were. A later entry for the same direction overrides an earlier one.
    if (!cap_can(p, req, count)) return false;
    Plugin& pl = *self(p);
    for (uint32_t k = 0; k < count; ++k)
        (req[k].is_input ? pl.inChannels : pl.outChannels)
            .exchange(static_cast<int32_t>(req[k].channel_count));
    return true;
}

uint32_t g_latency(const clap_plugin_t* p) { return currentLatency(*self(p)); }

// Mode, swell and speed tell whether the echo recirculates for ever; otherwise the tail covers the
// longest head delay and the decay of the recirculation, which grows steeply near the threshold.
uint32_t g_tail(const clap_plugin_t* p) {
    const Plugin& pl = *self(p);
    auto param = [&pl](int id) { return pl.params[id].load(); };
    const long m = std::lround(param(kMode));
    const double s = param(kSwell) / 10;
    const double mains = param(kMains) > 0.5 ? 1.2 : 1.0;
    const double v = param(kVarispeed);
    // Subtracting 0.02 from the threshold makes a swell just below the sustaining point count as
    // endless too. The 1.2 factor speeds the drum up for 60 Hz mains.
    const double theta = trevak::loopThreshold(mains * v) - 0.02;
    if (m != 0 && s >= theta) return UINT32_MAX;

    double longest = 0;
    for (int k = 0; k < 4; ++k) longest = std::fmax(longest, param(kHead1 + k));
    // Seconds to the farthest head at the current drum speed, plus 0.1 s. Varispeed is floored at
    // 0.25 here. Example: heads up to 297.6 ms at 1.00x and 50 Hz give 0.2976 + 0.1 = 0.3976 s.
    const double d = longest / 1000 / (std::fmax(v, 0.25) * mains) + 0.1;
    double tail;
    if (m != 0) {
        // Scaled against the threshold, the 30 q³ decay term reaches 30 s at the sustaining point.
        // Example: theta 0.8 and swell 0.4 give q = 0.5, which adds 3.75 s.
        const double q = theta < 1 ? s / theta : s;
        tail = std::fmax(d, 0.4) + 30 * q * q * q;
    } else {
        tail = v > 0.25 ? std::fmax(d, 0.4 / v) : std::fmax(d, 1.6);
    }
    // Very long tails saturate at UINT32_MAX instead of overflowing the cast.
    const double samples = std::round(tail * pl.sampleRate);
    return samples < UINT32_MAX ? static_cast<uint32_t>(samples) : UINT32_MAX;
}

} // namespace

const clap_plugin_audio_ports_t EXT_PORTS = {ap_count, ap_get};
const clap_plugin_configurable_audio_ports_t EXT_CAP = {cap_can, cap_apply};
const clap_plugin_latency_t EXT_LATENCY = {g_latency};
const clap_plugin_tail_t EXT_TAIL = {g_tail};
