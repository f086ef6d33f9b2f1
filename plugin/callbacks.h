// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Plug-in callbacks defined in their own files and gathered into the clap_plugin table.

#include "plugin/clap_api.h"
#include "plugin/params.h"

struct Plugin;

// The factory's create: a new instance for our plug-in id, null for any other id.
const clap_plugin_t* create(const clap_plugin_factory_t* f, const clap_host_t* host, const char* id);

bool pl_activate(const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames);
void pl_deactivate(const clap_plugin_t* p);
bool pl_start(const clap_plugin_t* p);
void pl_stop(const clap_plugin_t* p);
void pl_reset(const clap_plugin_t* p);
clap_process_status pl_process(const clap_plugin_t* p, const clap_process_t* proc);

// Releases the engine, if any. Main thread, never while processing.
void stopAll(Plugin& pl);

// Tears down the editor: timer, window, editor object and the X connection. Main thread.
void destroyEditor(Plugin& pl);
// Stores a whole set of 25 values as a project load does: clamped, dirty set, and the host told
// to rescan the values when any changed. Main thread.
void loadValues(Plugin& pl, const ParamValues& values);
