// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/solve_mode.h"

#include <atomic>

namespace dk {

namespace {

#ifdef TREVAK_CONVERGED_SOLVE
constexpr SolveMode kInitialMode = SolveMode::converged;
#else
constexpr SolveMode kInitialMode = SolveMode::shipped;
#endif

std::atomic<SolveMode>& mode() {
    static std::atomic<SolveMode> m{kInitialMode};
    return m;
}

} // namespace

void setSolveMode(SolveMode m) {
    mode().store(m);
}

SolveMode solveMode() {
    return mode().load();
}

} // namespace dk
