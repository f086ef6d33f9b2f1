// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What a circuit builder produces: the netlist, its nonlinear devices in the order they were added
// and the solve group of each device (parallel to devs), and the resistors that follow the Setting.

#include "dk/dev.h"
#include "dk/netlist.h"
#include "engine/setting_resistors.h"

#include <vector>

namespace trevak {

struct Built {
    dk::Net net;
    std::vector<dk::Dev> devs;
    std::vector<int> group;
    SettingResistors knobs;
};

} // namespace trevak
