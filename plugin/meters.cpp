// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The plug-in's own meters extension: the magic eye's record level for a face that runs the
// processing and the editor in different instances.

#include "plugin/meters_ext.h"
#include "plugin/plugin.h"

namespace {

double mt_eye_level(const clap_plugin_t* p) {
    const Plugin& pl = *self(p);
    return pl.active.load() && !pl.idle.load() ? pl.eyeLevel.load() : 0.0;
}

void mt_show_eye_level(const clap_plugin_t* p, double level) { self(p)->shownEye.exchange(level); }

} // namespace

const trevak_plugin_meters_t EXT_METERS = {mt_eye_level, mt_show_eye_level};
