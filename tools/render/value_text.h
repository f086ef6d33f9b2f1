// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The strict reading of a parameter value typed on the command line. A value is the whole text:
// a decimal number, optionally followed by the parameter's own unit (or the same unit with
// another SI prefix: "2 V" for a parameter in mV), or one of the parameter's labels in any case.
// Anything else ("3,5", "3abc", "0x3", "inf") is refused: plug-ins' own text conversions read the
// leading number and ignore the rest, which would turn a typo into a silently wrong setting.

#include <optional>
#include <string>
#include <vector>

namespace tr {

// A unit as a parameter shows it: "mV", "dB", "x", "ms". `separator` is what stands between the
// number and the unit in the parameter's display text ("" for "1.00x", " " for "200 mV").
struct Unit {
    std::string symbol;
    std::string separator = " ";
};

// The unit at the end of a display text such as "200 mV", "+0.0 dB" or "1.00x"; none for a plain
// number ("74.4") or a text that is not a number followed by a unit symbol.
std::optional<Unit> unitOfDisplay(const std::string& display);

// The unit a parameter name gives as the first word of its last parentheses, as in
// "Head 1 position (ms at 50 Hz)" or "Output (dB)"; none for "Mains (drum speed)".
std::optional<Unit> unitOfName(const std::string& name);

// Whether s is a unit symbol this reader knows: V, A, Hz or s with an optional prefix k, m, u or
// µ, or one of dB, x, %.
bool isUnitSymbol(const std::string& s);

// The number of a "number [unit]" text in the given unit (a prefix variant of it is converted:
// "0.12 s" is 120 for "ms"). Surrounding spaces are allowed. Nothing for any other text.
std::optional<double> numberInUnit(const std::string& text, const std::optional<Unit>& unit);

// Index of the label equal to text up to letter case and surrounding spaces, if any.
std::optional<size_t> labelIndex(const std::string& text, const std::vector<std::string>& labels);

// The unit symbols numberInUnit accepts for `unit`: "mV or V", "ms or s", "dB".
std::string unitForms(const Unit& unit);

} // namespace tr
