// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Presets addressed by name on the command line, found the way a host's preset browser finds
// them: through the plug-in file's preset-discovery factory.

#include "host/preset_crawl.h"

#include <string>

namespace tr {

// The preset with this name, letter case ignored. Throws RenderError naming the choices.
th::FoundPreset findPreset(const th::Library& lib, const std::string& name);

// "Name  description" lines for --list-presets.
std::string presetListing(const th::Library& lib);

} // namespace tr
