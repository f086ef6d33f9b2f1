// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// What engine initialisation shares between engines and activations in one process: results that
// depend only on their inputs, made once and reused bit for bit. The circuits' settled operating
// point depends on the working Setting and the component values, not on the host rate, so it
// serves re-activations and rate changes alike; the drum's filter table depends on the drum rate,
// the drum's head parameters and the component values (the winding).
//
// Activation thread only: a lookup locks, and may wait while another thread makes the same
// result. A few results of each kind are kept, the least recently used dropped first.

#include "engine/drum.h"
#include "engine/parts.h"
#include "engine/setting.h"

#include <functional>
#include <memory>
#include <vector>

namespace trevak {

// One circuit stage at rest after the warm-up at the settling rate: its node voltages and the
// voltages at its device ports.
struct SettledStage {
    std::vector<double> nodes;
    std::vector<double> ports;
};

// Both stages at rest, with the feedback voltage and the dry signal they settled at.
struct SettledPoint {
    SettledStage rec;
    SettledStage pb;
    double fb = 0;
    double dry = 0;
};

// The settled point for working setting s and parts p; make() runs the warm-up when none is kept.
std::shared_ptr<const SettledPoint> sharedSettledPoint(const Setting& s, const Parts& p,
                                                       const std::function<SettledPoint()>& make);

// The filter table for drum rate fs with the head parameters of drum d and parts p; make()
// designs it when none is kept.
std::shared_ptr<const FirTable> sharedFirTable(double fs, const Drum& d, const Parts& p,
                                               const std::function<FirTable()>& make);

// Forgets every kept result, so that the next init makes all afresh (tests and benchmarks compare
// and time the two).
void clearSharedInit();

} // namespace trevak
