// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Brings a built circuit to rest with our own solver, the way the engine warms up: compiled at
// 8 kHz, every input ramped from 0 over the first 0.2 s, 4 s in all.

#include "dk/runner.h"
#include "engine/built.h"

#include <complex>
#include <string>
#include <vector>

namespace circuittest {

struct Settled {
    dk::Runner run;            // at rest: its x, v, i and jac describe the operating point
    std::vector<double> u;     // the inputs of the last step
    std::vector<double> volts; // node voltages by node number (0 = ground)
};

Settled settle(const trevak::Built& b, const std::vector<double>& inputs);

// Voltage of a node by name (throws std::out_of_range for an unknown name).
double volts(const trevak::Built& b, const Settled& s, const std::string& node);

// Small-signal transfer from `input` to `node` at hz, linearised at the settled point.
std::complex<double> transfer(const trevak::Built& b, const Settled& s, int input,
                              const std::string& node, double hz);

} // namespace circuittest
