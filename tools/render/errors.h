// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The two kinds of failure the render tool reports: a command line it cannot follow (exit 2) and
// anything that goes wrong while loading, rendering or writing (exit 1). Both carry one line.

#include <stdexcept>

namespace tr {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tr
