// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What the command asks for, start to end: read or synthesise the input, render it through the
// plug-in, write the WAV, and optionally render the impulse response and draw the picture.
// Reports on stdout; failures are UsageError or RenderError (or std::exception from below).

#include "tools/render/options.h"

namespace tr {

void runRender(const Options& options);

// Prints the first plug-in's parameters with their ranges, defaults and labels.
void listParameters(const Options& options);

// Prints the plug-in's presets, one per line with its description.
void listPresets(const Options& options);

} // namespace tr
