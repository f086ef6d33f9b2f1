// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The plug-in's own CLAP extension for the magic eye, for faces whose processing and editor may
// live in different instances (or processes): the processing instance reports its record level,
// and the editor's instance shows a level it is handed.

#include <clap/plugin.h>

static const char TREVAK_EXT_METERS[] = "com.mossgrove.trevak-mirvalde.meters/1";

extern "C" {
typedef struct trevak_plugin_meters {
    // Record level of the magic eye (linear, 1 = wire saturation) as the last processed block
    // left it; 0 while inactive or asleep. Audio thread, between process calls.
    double (*eye_level)(const clap_plugin_t* plugin);
    // Makes the editor of this instance show a level measured elsewhere (used while the instance
    // itself is not processing). Main thread.
    void (*show_eye_level)(const clap_plugin_t* plugin, double level);
} trevak_plugin_meters_t;
}
