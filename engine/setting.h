// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The user controls that change the simulated circuits. The shell builds one from its parameters,
// slews its continuous fields and hands it to the engine; the engine rebuilds both amplifier
// netlists from it. Level, output, mains, varispeed, wobble and head positions never pass through
// here: they act on engine scalars and on the drum directly.

#include <cstdint>

namespace trevak {

struct Setting {
    double input = 0.25;  // Input pot, 0..1, logarithmic taper
    double swell = 0.5;   // Length of swell pot, 0..1, linear
    double volume = 1.0;  // Volume pot, 0..1, logarithmic taper
    double bass = 0.5;    // 0..1, linear
    double treble = 0.5;  // 0..1, linear
    double dry = 0.67;    // trimmer TD (dry mix), 0..1, linear
    uint32_t mode = 1;    // 0 Echo, 1 Repeat, 2 Swell
    bool play[4] = {false, true, false, false};  // playback head buttons 1..4
    bool feed[4] = {false, true, false, false};  // feedback head buttons 1..4

    // Exact comparison: the shell compares what it last applied with its targets bit for bit.
    friend bool operator==(const Setting&, const Setting&) = default;
};

} // namespace trevak
