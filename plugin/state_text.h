// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The project state: one line "id=value" per parameter, written and read the same way whatever
// locale the host process runs in.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "plugin/params.h"

// The 25 lines, exactly as printf("%d=%.17g\n") writes them in the C locale.
std::string formatState(const std::array<double, kParamCount>& values);

struct ParsedState {
    std::array<double, kParamCount> values{};  // clamped, or the row default when unseen
    // Lines that are wholly "id=value": a decimal id of a known parameter and a finite number,
    // with nothing but blanks around either. A text without one is no state at all.
    int wellFormedLines = 0;
};

// Reads every line of text: key as strtol reads it, value as strtod reads it (both in the C
// locale, neither running past its own line); later lines win; unknown keys, lines without "="
// and non-finite values are ignored.
ParsedState parseState(std::string_view text);
