// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The two amplifier circuits of the unit as netlists. Only element values depend on the Setting:
// every Setting gives the same nodes and elements in the same order, so the compiler can keep its
// factorisation when the user turns a knob or presses a button.

#include "engine/built.h"
#include "engine/parts.h"
#include "engine/setting.h"

namespace trevak {

// Record side. Inputs: 0 signal at "in" (V), 1 B1, 2 B2, 3 B3, 4 feedback voltage at "g5b".
// Outputs: 0 V("trs") = record head current in amperes (1 ohm sense resistor), 1 V("dry").
// Devices: V4a (group 0), V5a and V5b (group 1), V6 (group 2).
Built buildRec(const Parts& p, const Setting& s);

// Playback side. Inputs: 0 dry signal, 1..4 heads 1..4, 5 B2. Outputs: 0 V("out"), 1 V("g5b")
// (the feedback voltage for the record side). One device: the output triode V3, group 0; the head
// preamplifiers and the output cathode follower are linearised stages.
Built buildPb(const Parts& p, const Setting& s);
// The playback side as the engine steps it (head_preamps.h): each head preamplifier replaced by
// its Thevenin equivalent at "h"k, input k (1..4) behind headOhms. Inputs: 0 dry signal, 1..4
// the open-circuit voltages, 5 B2. Outputs: 0 V("out"), 1 V("g5b"), 2..5 V("h0") .. V("h3").
Built buildPbBehindHeads(const Parts& p, const Setting& s, double headOhms);

} // namespace trevak
