// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once

namespace trevak {

// The "Length of swell" position (0..1) from which the recirculating echo stops dying away, as a
// function of the drum speed relative to nominal (measured on the model; used for the tail length).
double loopThreshold(double relativeSpeed);

} // namespace trevak
