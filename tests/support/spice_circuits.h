// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The engine's tube circuits in ngspice: the triode laws as deck functions, a built circuit
// written element for element, and its operating point and AC response solved by ngspice. For the
// circuit tests and the solver benchmark.

#include "engine/built.h"
#include "tests/support/ngspice.h"

#include <complex>
#include <map>
#include <string>
#include <vector>

namespace circuittest {

using ngspice::lower;
using ngspice::num;

struct SpiceResult {
    bool ok = false;
    std::string log;                                // ngspice's own output, for messages
    std::map<std::string, double> op;               // lower-case node name -> volts at .op
    std::map<std::string, std::complex<double>> ac; // lower-case node name -> volts at hz
};

// `body` holds element lines only; the triode functions are defined for it. Runs .op and prints
// every node voltage, then, if `acNodes` is not empty, one AC point at `hz` and writes those
// nodes. ok is false when ngspice is missing, fails, or leaves out any requested value.
SpiceResult runNgspice(const std::string& body, const std::vector<std::string>& acNodes, double hz);

// The .func lines that define the triode laws in closed form: ig83(vgk), ip83(vgk, vpk) and
// ip82(vgk, vpk).
const char* triodeFunctions();

// Node k of a built circuit becomes "n<k>" in a deck; ground stays "0".
std::string spiceNode(int node);

// A built circuit as ngspice element lines, element for element, so that ngspice solves exactly
// the netlist our solver compiled. u: the DC value of every input; acInput: the input that gets
// the unit AC drive (-1: none).
std::string deckFromBuilt(const trevak::Built& b, const std::vector<double>& u, int acInput);

} // namespace circuittest
