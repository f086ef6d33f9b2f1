// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The factory presets as CLAP shows them to hosts: the preset-discovery factory and the
// preset-load extension.

#include "plugin/clap_preset_api.h"

extern const clap_preset_discovery_factory_t PRESET_FACTORY;
extern const clap_plugin_preset_load_t EXT_PRESET_LOAD;
