// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Writes a built circuit as ngspice element lines, element for element, so that ngspice solves
// exactly the netlist our solver compiled. Node k becomes "n<k>", ground stays "0".

#include "engine/built.h"
#include "tests/engine_circuits/settle.h"

#include <string>
#include <vector>

namespace circuittest {

std::string spiceNode(int node);

// u: the DC value of every input; acInput: the input that gets the unit AC drive (-1: none).
std::string deckFromBuilt(const trevak::Built& b, const std::vector<double>& u, int acInput);

// Solves the same netlist's operating point in ngspice (.op with the settled inputs) and expects
// every node voltage of `s` to match it within the solver's Newton tolerance; returns the largest
// difference in volts.
double expectSameOperatingPoint(const trevak::Built& b, const Settled& s);

} // namespace circuittest
