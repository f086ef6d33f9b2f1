// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once

namespace trevak {

class Core;

// One host-rate sample through the engine. Host rates of 176.4 kHz and above reach the engine's
// base rate through one or two half-band stages down and back up (core.decim 2 or 4), which
// delays the signal by one base-rate sample; otherwise this is Core::step. Audio thread.
double stepAtHostRate(Core& core, double x);

} // namespace trevak
