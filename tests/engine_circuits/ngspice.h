// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Runs ngspice in batch mode on a circuit and reads back its operating point and its AC response,
// as an independent reference for our solver. The triode laws are available to decks as the
// functions ig83(vgk), ip83(vgk, vpk) and ip82(vgk, vpk), written in closed form.

#include <complex>
#include <map>
#include <string>
#include <vector>

namespace circuittest {

struct SpiceResult {
    bool ok = false;
    std::string log;                                // ngspice's own output, for messages
    std::map<std::string, double> op;               // lower-case node name -> volts at .op
    std::map<std::string, std::complex<double>> ac; // lower-case node name -> volts at hz
};

// `body` holds element lines only. Runs .op and prints every node voltage, then, if `acNodes` is
// not empty, one AC point at `hz` and writes those nodes. ok is false when ngspice is missing,
// fails, or leaves out any requested value.
SpiceResult runNgspice(const std::string& body, const std::vector<std::string>& acNodes, double hz);

// The .func lines that define ig83, ip83 and ip82 for a deck.
const char* triodeFunctions();

// A number in a form ngspice reads back to the same double.
std::string num(double v);

// Lower-case copy of a node name (ngspice folds names to lower case).
std::string lower(std::string s);

} // namespace circuittest
