// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The LV2 plug-in descriptor: instantiation reads the host's features (URID map, maximum block
// length) and creates our CLAP plug-in; activation activates it at the host's rate.

#include "lv2/dsp.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "lv2/dsp_state.h"
#include "lv2/features.h"
#include "lv2/ports.h"
#include "lv2/uris.h"
#include "plugin/no_throw.h"

namespace tlv2 {
namespace {

// The host's largest block, when it says so; a longer run is then split anyway.
void readBlockLength(Dsp& d, const LV2_Feature* const* features) {
    const auto* options = static_cast<const LV2_Options_Option*>(feature(features, LV2_OPTIONS__options));
    if (!options || !d.map) return;
    const LV2_URID maxLen = d.map->map(d.map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = d.map->map(d.map->handle, LV2_ATOM__Int);
    for (const LV2_Options_Option* o = options; o->key; ++o)
        if (o->key == maxLen && o->type == intType && o->size == sizeof(int32_t)) {
            const int32_t v = *static_cast<const int32_t*>(o->value);
            if (v > 0) d.maxFrames = static_cast<uint32_t>(v);
        }
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    // Without a URID map (lv2apply gives no features at all) the plug-in still runs; it then
    // cannot read the host's block length or keep state.
    if (!(rate > 0)) return nullptr;
    return orFailure<LV2_Handle>(nullptr, [&]() -> LV2_Handle {
        auto d = std::make_unique<Dsp>(rate, bundlePath, features);
        return d->clap.ok() && d->nParams > 0 ? d.release() : nullptr;
    });
}

void connect_port(LV2_Handle h, uint32_t port, void* data) {
    Dsp& d = *static_cast<Dsp*>(h);
    if (port <= kInR) d.in[port] = static_cast<const float*>(data);
    else if (port <= kOutR) d.out[port - kOutL] = static_cast<float*>(data);
    else if (port < latencyPort(d.nParams)) d.controls[port - kFirstControl] = static_cast<const float*>(data);
    else if (port == latencyPort(d.nParams)) d.latencyOut = static_cast<float*>(data);
    else if (port == eyePort(d.nParams)) d.eyeOut = static_cast<float*>(data);
}

void activate(LV2_Handle h) {
    Dsp& d = *static_cast<Dsp*>(h);
    const clap_plugin_t* p = d.clap.plugin();
    d.active = p->activate(p, d.rate, 1, d.maxFrames);
    d.processing = false;
    d.latency = d.active && d.clap.latency() ? d.clap.latency()->get(p) : 0;
}

void deactivate(LV2_Handle h) {
    Dsp& d = *static_cast<Dsp*>(h);
    const clap_plugin_t* p = d.clap.plugin();
    if (d.processing) p->stop_processing(p);
    if (d.active) p->deactivate(p);
    d.processing = d.active = false;
}

void run(LV2_Handle h, uint32_t frames) { runDsp(*static_cast<Dsp*>(h), frames); }

void cleanup(LV2_Handle h) {
    Dsp* d = static_cast<Dsp*>(h);
    if (d->active) deactivate(h);
    delete d;
}

const void* extension_data(const char* uri) {
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &STATE_INTERFACE : nullptr;
}

} // namespace

Dsp::Dsp(double r, const char* bundlePath, const LV2_Feature* const* features)
    : clap(bundlePath, *this), rate(r) {
    map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
    readBlockLength(*this, features);
    if (!clap.ok()) return;
    meters = static_cast<const trevak_plugin_meters_t*>(clap.extension(TREVAK_EXT_METERS));
    nParams = clap.paramCount();
    for (uint32_t k = 0; k < nParams; ++k) {
        clap_param_info_t info{};
        if (!clap.paramInfo(k, info)) {
            nParams = 0;  // a plug-in that will not describe its parameters is not instantiated
            return;
        }
        paramIds.push_back(info.id);
        paramCookies.push_back(info.cookie);
    }
    controls.assign(nParams, nullptr);
    events.resize(nParams);
    listenToPlugin();
}

void Dsp::listenToPlugin() {
    heard.resize(nParams);
    for (uint32_t k = 0; k < nParams; ++k) heard[k] = static_cast<float>(clap.paramValue(paramIds[k]));
}

void Dsp::forgetHeard() { heard.assign(nParams, std::nanf("")); }

} // namespace tlv2

// The one plug-in of the bundle; its URI follows the CLAP id.
// The URI is made on first use; without the memory for it there is no plug-in to offer yet.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    return orFailure<const LV2_Descriptor*>(nullptr, [] {
        static const LV2_Descriptor DESCRIPTOR = {
            tlv2::ourPluginUri(), tlv2::instantiate, tlv2::connect_port, tlv2::activate,
            tlv2::run, tlv2::deactivate, tlv2::cleanup, tlv2::extension_data};
        return &DESCRIPTOR;
    });
}
