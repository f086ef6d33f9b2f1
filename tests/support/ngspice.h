// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Runs Debian's ngspice (/usr/bin/ngspice) in batch mode, the independent reference the circuit
// tests and the solver benchmark compare with. The one place that starts it: every deck is written
// into a fresh scratch folder, run there, and its log and output table read back.

#include <map>
#include <string>
#include <vector>

namespace ngspice {

constexpr const char* kProgram = "/usr/bin/ngspice";

using Rows = std::vector<std::vector<double>>;

struct Run {
    bool ok = false;                       // ngspice started and exited with status 0
    std::string log;                       // its output; on failure also the deck, for messages
    std::map<std::string, double> printed; // "name = value" lines of its output (print, .op)
    Rows table;                            // the rows of the table the control block wrote, if any
};

// `body`: the element, option and dot-analysis lines; `control`: the lines of the .control block
// (a "quit" is added). The block may write the table with the lines tableLines() gives. A missing
// ngspice, a failed start or a non-zero exit is ok == false, never a skip. `timeoutSeconds` > 0
// stops a run that takes longer.
Run run(const std::string& body, const std::string& control, int timeoutSeconds = 0);

// Control lines that write `vectors` (e.g. "v(out) v(in)") to the table with 17 significant
// digits and one scale column: each row holds the scale (time or frequency), then each vector's
// value (real) or real and imaginary parts (complex).
std::string tableLines(const std::string& vectors);

// A transient or AC analysis: `circuit` holds the element and dot-analysis lines; runs it and
// reads `vectors` back. `error` is empty on success (a run that wrote no rows is an error).
struct Table {
    Rows rows;
    std::string error;
};
Table simulate(const std::string& circuit, const std::string& vectors);

// Index of the last row before column `col` first becomes nonzero: up to there the circuit is at
// rest, whatever steps ngspice took to get there.
size_t lastRestRow(const Table& t, size_t col);

// One past the last row of the run of rows from `from` on whose scale advances by exactly T
// (relative 1e-9). ngspice ends a transient with a shorter step that lands on the stop time.
size_t gridEnd(const Table& t, size_t from, double T);

// The number formatted so that ngspice reads back the same double.
std::string num(double x);

// Lower-case copy of a node name (ngspice folds names to lower case).
std::string lower(std::string s);

} // namespace ngspice
