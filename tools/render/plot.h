// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The render's picture: input and output waveforms on one time axis, and the impulse response's
// envelope in dB on a millisecond axis with its echo taps marked. Written as PNG with cairo.

#include "tools/render/audio.h"
#include "tools/render/echo_taps.h"

#include <string>
#include <vector>

namespace tr {

struct PlotData {
    std::string title;    // first header line, e.g. the plug-in's name and the input
    std::string subtitle; // second header line, e.g. the parameter settings
    const Audio* input = nullptr;
    const Audio* output = nullptr;
    const Audio* impulse = nullptr; // response to a click at time 0
    std::vector<Tap> taps;
};

// Throws RenderError if the file cannot be written. Main thread; afterwards no other cairo
// drawing may be alive in the process, since cairo's font caches are released.
void writePlot(const std::string& path, const PlotData& data);

// Tick spacing of 1, 2 or 5 times a power of ten that gives at most `maxTicks` ticks over `span`.
double tickStep(double span, int maxTicks);

} // namespace tr
