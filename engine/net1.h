// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One circuit stage of the engine: the netlist it last compiled, its runtime solver, its compiler
// (which caches the factorisation for value-only recompiles) and the builder result it came from.
// A value type: copying a stage copies its whole state.

#include <complex>
#include <string>
#include <vector>

#include "dk/compiler.h"
#include "dk/netlist.h"
#include "dk/runner.h"
#include "engine/built.h"

namespace trevak {

struct Net1 {
    dk::Net net;
    dk::Runner run;
    dk::Compiler comp;
    Built built;
    std::vector<double> ohms; // scratch for a value-only apply: one entry per resistor

    // Forgets the solver and the compiler cache, so that the next compile is a full one; net and
    // built stay.
    void fresh();

    // Small-signal transfer from input number `input` to the voltage of `node` at hz, linearised
    // at the solver's present operating point. Throws std::out_of_range for an unknown node.
    std::complex<double> response(int input, const std::string& node, double hz) const;
};

// The same for any netlist whose devices are run's, with their port numbers: net may hold more
// than the circuit run steps, around the same devices.
std::complex<double> linearResponse(const dk::Net& net, const dk::Runner& run, int input,
                                    const std::string& node, double hz);

} // namespace trevak
