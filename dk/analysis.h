// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Small-signal analyses for initialisation and calibration: they allocate and run dense O(n^3)
// eliminations, so they are not for the per-sample path. Neither keeps state between calls.

#include "dk/netlist.h"

#include <complex>
#include <utility>
#include <vector>

namespace dk {

// Frequency response V(a) - V(b) per volt at input `input` (all other inputs zero) at f hertz,
// with each device block replaced by its small-signal conductances. blocks[j] = (first port, m)
// of device block j; J[j] is its m x m matrix, row-major, element s*m + t = di_s/dv_t. Nodes a, b
// are node numbers (0 = ground). A coupled set at f = 0 yields infinities or NaNs.
std::complex<double> acResponse(const Net& net, const std::vector<std::vector<double>>& J,
                                const std::vector<std::pair<int, int>>& blocks, double f, int input,
                                int a, int b);

// All node voltages (entry 0 = ground = 0, entry k = node k) of `net` compiled at fs, from the
// states x, inputs u and port currents i of that compiled system (e.g. a runner's x, its last
// inputs and its i). Missing vector entries count as 0. When the nodal matrix cannot be inverted
// every non-ground entry is NaN.
std::vector<double> nodeVoltages(const Net& net, double fs, const std::vector<double>& x,
                                 const std::vector<double>& u, const std::vector<double>& i);

} // namespace dk
