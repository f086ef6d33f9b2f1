// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// How tightly the runners solve their port equations, chosen once per process.
//
// shipped: the tolerances the plug-in runs with (1e-5 V, 1e-4 V from the second sweep on).
// converged: every group to 1e-9 V on every sweep. The result then no longer depends on the path
// the iteration took (predictor, grouping, how often the Jacobian is refactored), which makes it
// the reference that a faster solve is measured against.
//
// The mode is read when a Runner is constructed, so it must be chosen before circuits are built
// (before a plug-in instance is activated). Tests and tools set it; the plug-in itself never does.
// Configuring with -DTREVAK_CONVERGED_SOLVE=ON makes converged the initial mode of a whole build.

namespace dk {

enum class SolveMode { shipped, converged };

// Port residual limit of the converged mode, volts.
inline constexpr double kConvergedTol = 1e-9;

void setSolveMode(SolveMode mode);
SolveMode solveMode();

} // namespace dk
