// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A built circuit's operating point from our solver against ngspice's on the identical netlist.

#include "engine/built.h"
#include "tests/engine_circuits/settle.h"
#include "tests/support/spice_circuits.h"

namespace circuittest {

// Solves the same netlist's operating point in ngspice (.op with the settled inputs) and expects
// every node voltage of `s` to match it within the solver's Newton tolerance; returns the largest
// difference in volts.
double expectSameOperatingPoint(const trevak::Built& b, const Settled& s);

} // namespace circuittest
