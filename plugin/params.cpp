// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The parameter table and the CLAP parameter queries. Every query runs on the host's main thread
// except par_flush, which the host may also call on its audio thread while not processing.

#include "plugin/params.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/events.h"
#include "plugin/plugin.h"

const char* const N_MODE[3] = {"Echo", "Repeat", "Swell"};
const char* const N_ONOFF[2] = {"Off", "On"};
const char* const N_MAINS[2] = {"50 Hz", "60 Hz"};

const ParamRow PD[kParamCount] = {
    {"Input", 0, 10, 2.5, nullptr, 0},
    {"Length of swell", 0, 10, 5, nullptr, 0},
    {"Volume", 0, 10, 10, nullptr, 0},
    {"Bass", 0, 10, 5, nullptr, 0},
    {"Treble", 0, 10, 5, nullptr, 0},
    {"Mode", 0, 2, 1, N_MODE, 3},
    {"Playback head 1", 0, 1, 0, N_ONOFF, 2},
    {"Playback head 2", 0, 1, 1, N_ONOFF, 2},
    {"Playback head 3", 0, 1, 0, N_ONOFF, 2},
    {"Playback head 4", 0, 1, 0, N_ONOFF, 2},
    {"Feedback head 1", 0, 1, 0, N_ONOFF, 2},
    {"Feedback head 2", 0, 1, 1, N_ONOFF, 2},
    {"Feedback head 3", 0, 1, 0, N_ONOFF, 2},
    {"Feedback head 4", 0, 1, 0, N_ONOFF, 2},
    {"Level (mV at 0 dBFS)", 20, 2000, 200, nullptr, 0},
    {"Output (dB)", -24, 24, 0, nullptr, 0},
    {"Mains (drum speed)", 0, 1, 0, N_MAINS, 2},
    {"Dry (trimmer TD)", 0, 10, 6.7, nullptr, 0},
    {"Varispeed (mod)", 0.25, 2, 1, nullptr, 0},
    {"Wobble (worn drum)", 0, 10, 0, nullptr, 0},
    {"Head 1 position (ms at 50 Hz)", 20, 770, kHeadUnitMs, nullptr, 0},
    {"Head 2 position (ms at 50 Hz)", 20, 770, 2 * kHeadUnitMs, nullptr, 0},
    {"Head 3 position (ms at 50 Hz)", 20, 770, 3 * kHeadUnitMs, nullptr, 0},
    {"Head 4 position (ms at 50 Hz)", 20, 770, 4 * kHeadUnitMs, nullptr, 0},
    {"Head link (heads move together)", 0, 1, 0, N_ONOFF, 2},
};

namespace {

uint32_t par_count(const clap_plugin_t*) { return kParamCount; }

bool par_info(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
    if (index >= kParamCount || !info) return false;
    const ParamRow& row = PD[index];
    std::memset(info, 0, sizeof *info);
    info->id = index;
    const uint32_t automatable = CLAP_PARAM_IS_AUTOMATABLE;
    info->flags = row.labels ? CLAP_PARAM_IS_STEPPED | automatable | TREVAK_PARAM_IS_ENUM : automatable;
    info->cookie = nullptr;
    std::snprintf(info->name, sizeof info->name, "%s", row.name);
    std::snprintf(info->module, sizeof info->module, "%s", "Trevak Mirvalde");
    info->min_value = row.min;
    info->max_value = row.max;
    info->default_value = row.def;
    return true;
}

bool par_value(const clap_plugin_t* p, clap_id id, double* out) {
    if (id >= kParamCount || !out) return false;
    *out = self(p)->params[id].load();
    return true;
}

// Index of the label a switch value shows. The value is limited to the label range before it
// becomes an integer: converting a NaN or a huge double to an integer is undefined.
int labelIndex(const ParamRow& row, double value) {
    const double top = row.labelCount - 1;
    if (!(value > 0)) value = 0;
    if (value > top) value = top;
    return static_cast<int>(std::lround(value));
}

bool par_v2t(const clap_plugin_t*, clap_id id, double value, char* text, uint32_t size) {
    if (id >= kParamCount || (!text && size > 0)) return false;
    const ParamRow& row = PD[id];
    if (row.labels)
        std::snprintf(text, size, "%s", row.labels[labelIndex(row, value)]);
    else if (id == kLevel)
        std::snprintf(text, size, "%.0f mV", value);
    else if (id == kOutput)
        std::snprintf(text, size, "%+.1f dB", value);
    else if (id == kVarispeed)
        std::snprintf(text, size, "%.2fx", value);
    else
        std::snprintf(text, size, "%.1f", value);
    return true;
}

// The number a text starts with, as strtod reads it in the host's locale (the display texts are
// written in it too): false when the text starts with no number or with a non-finite one.
bool leadingNumber(const char* text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A switch reads a label the text starts with; a number equal to the number a label starts with
// ("60" for "60 Hz") reads as that label; any other number is the value itself (the label index).
bool labelValue(const ParamRow& row, const char* text, double& out) {
    for (int k = 0; k < row.labelCount; ++k) {
        if (std::strncmp(text, row.labels[k], std::strlen(row.labels[k])) == 0) {
            out = k;
            return true;
        }
    }
    double number = 0;
    if (!leadingNumber(text, number)) return false;
    for (int k = 0; k < row.labelCount; ++k) {
        double labelNumber = 0;
        if (leadingNumber(row.labels[k], labelNumber) && labelNumber == number) {
            out = k;
            return true;
        }
    }
    out = number;
    return true;
}

// Text a host stores or a user types: the display text (its unit after the number is allowed and
// read past), a label, or a number. Text that says neither, and non-finite numbers, are refused;
// every value read is limited to the parameter's range.
bool par_t2v(const clap_plugin_t*, clap_id id, const char* text, double* out) {
    if (id >= kParamCount || !text || !out) return false;
    const ParamRow& row = PD[id];
    double v = 0;
    if (row.labels ? !labelValue(row, text, v) : !leadingNumber(text, v)) return false;
    *out = clampToRow(static_cast<int>(id), v);
    return true;
}

} // namespace

const clap_plugin_params_t EXT_PARAMS = {par_count, par_info, par_value, par_v2t, par_t2v, par_flush};
