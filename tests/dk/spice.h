// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Runs Debian's ngspice in batch mode as an independent reference for the circuit solver.

#include <string>
#include <vector>

namespace dktest {

// Numbers written by ngspice's wrdata with a single scale column: rows[k] holds the scale (time
// or frequency) followed by each vector's value (real) or real and imaginary parts (complex).
struct SpiceRows {
    std::vector<std::vector<double>> rows;
    std::string error; // empty on success
};

// `circuit` holds the element and dot-analysis lines (no title, .control or .end). The deck is
// written into a fresh temporary directory, run with `ngspice -b`, and `vectors` (e.g.
// "v(out) v(in)") are read back with 17 significant digits. A missing ngspice, a failed run or
// an absent output file is an error, never a skip.
SpiceRows runSpice(const std::string& circuit, const std::string& vectors);

// Index of the last row before column `col` first becomes nonzero: up to there the circuit is at
// rest, whatever steps ngspice took to get there.
size_t lastRestRow(const SpiceRows& sp, size_t col);

// One past the last row of the run of rows from `from` on whose scale advances by exactly T
// (relative 1e-9). ngspice ends a transient with a shorter step that lands on the stop time.
size_t gridEnd(const SpiceRows& sp, size_t from, double T);

// The number formatted so that ngspice reads back the same double.
std::string num(double x);

} // namespace dktest
