// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The LV2 processing instance: a CLAP instance of our plug-in, activated at the host's rate and
// block length, fed by the LV2 control ports as parameter-value events at the start of each block.

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

#include "lv2/clap_instance.h"
#include "plugin/meters_ext.h"

namespace tlv2 {

struct Dsp : HostHooks {
    Dsp(double rate, const char* bundlePath, const LV2_Feature* const* features);

    ClapInstance clap;
    double rate;
    uint32_t maxFrames = 4096;          // from the host's options, else our own split size
    const LV2_URID_Map* map = nullptr;
    uint32_t nParams = 0;
    std::vector<clap_id> paramIds;      // CLAP id of each control port's parameter
    std::vector<void*> paramCookies;
    const trevak_plugin_meters_t* meters = nullptr;

    // Port buffers (connect_port).
    const float* in[2] = {nullptr, nullptr};
    float* out[2] = {nullptr, nullptr};
    std::vector<const float*> controls;
    float* latencyOut = nullptr;
    float* eyeOut = nullptr;

    // The control values the plug-in last heard, as the ports hold them (float): a port that still
    // shows that value sends nothing, so the plug-in keeps its exact double (a default, a loaded
    // state) until the host really moves the control.
    std::vector<float> heard;
    std::vector<clap_event_param_value_t> events;  // this block's, sized once for every parameter
    uint32_t eventCount = 0;

    uint32_t latency = 0;               // read on the main thread at activation
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;

    // Re-reads what the plug-in holds, e.g. after a state load.
    void listenToPlugin();
    // Makes the next run send every control port's value.
    void forgetHeard();
};

// run(): events from the control ports, then the plug-in in blocks of at most maxFrames.
void runDsp(Dsp& d, uint32_t frames);

} // namespace tlv2
