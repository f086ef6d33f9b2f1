// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The fixed set of reference renders: the demo phrase and a loud pluck at 44.1, 48 and 96 kHz with
// the defaults, Swell with four heads and Wobble 10, Input 10 at a Level of 2000 mV, and the demo
// phrase under automated knobs and switches. Each is rendered through the shell's own objects
// (the code the .clap is made of), in the solve mode the caller chooses.

#include "dk/solve_mode.h"

#include <clap/id.h>
#include <ostream>
#include <string>
#include <vector>

namespace reftest {

// A parameter change at `seconds` into the render (applied at the start of the block holding it).
struct Move {
    double seconds;
    clap_id id;
    double value;
};

struct RenderCase {
    std::string name;
    double rate;
    bool pluck;               // a loud pluck instead of the demo phrase
    std::vector<Move> before; // set before activation
    std::vector<Move> during; // automation while rendering
};

const std::vector<RenderCase>& renderCases();

// Test names and failure messages show a render by its name.
inline void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

struct Rendered {
    std::vector<float> out; // left output channel
    long missed = 0;        // samples either circuit went on with before reaching its tolerance
};

Rendered render(const RenderCase& c, dk::SolveMode mode);

} // namespace reftest
