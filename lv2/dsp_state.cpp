// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Saving stores the plug-in's state text under one key as an atom:String; restoring hands the text
// back to the plug-in. After a text the plug-in refuses, the values stay those of the ports.

#include "lv2/dsp_state.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <string>

#include "lv2/dsp.h"
#include "lv2/uris.h"
#include "plugin/no_throw.h"

namespace tlv2 {
namespace {

LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*) {
    Dsp& d = *static_cast<Dsp*>(h);
    if (!d.map) return LV2_STATE_ERR_NO_FEATURE;
    return orFailure(LV2_STATE_ERR_UNKNOWN, [&] {
        std::string text;
        if (!d.clap.saveState(text)) return LV2_STATE_ERR_UNKNOWN;
        const LV2_URID key = d.map->map(d.map->handle, ourStateKeyUri());
        const LV2_URID type = d.map->map(d.map->handle, LV2_ATOM__String);
        // An atom:String carries its terminating zero.
        return static_cast<LV2_State_Status>(store(handle, key, text.c_str(), text.size() + 1,
                                                   type, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    });
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*) {
    Dsp& d = *static_cast<Dsp*>(h);
    if (!d.map) return LV2_STATE_ERR_NO_FEATURE;
    const LV2_State_Status status = orFailure(LV2_STATE_ERR_UNKNOWN, [&] {
        const LV2_URID key = d.map->map(d.map->handle, ourStateKeyUri());
        size_t size = 0;
        uint32_t type = 0, flags = 0;
        const void* value = retrieve(handle, key, &size, &type, &flags);
        if (!value) return LV2_STATE_ERR_NO_PROPERTY;
        if (type != d.map->map(d.map->handle, LV2_ATOM__String)) return LV2_STATE_ERR_BAD_TYPE;
        const char* chars = static_cast<const char*>(value);
        const std::string text(chars, strnlen(chars, size));
        return d.clap.loadState(text) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
    });
    if (status == LV2_STATE_SUCCESS) {
        d.listenToPlugin();
    } else if (status == LV2_STATE_ERR_UNKNOWN) {
        // Whatever a refused text may have touched, the next run hands every port's value back.
        d.forgetHeard();
    }
    return status;
}

} // namespace

const LV2_State_Interface STATE_INTERFACE = {save, restore};

} // namespace tlv2
