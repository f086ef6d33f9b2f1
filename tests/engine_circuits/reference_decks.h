// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The two amplifier circuits written out by hand for ngspice from the unit's component list, with
// named nodes and literal values: a transcription independent of our builders, so that a wrong
// node, a swapped port or a wrong value in a builder shows up as a different operating point or
// response.

#include "engine/setting.h"

#include <string>

namespace circuittest {

// Record side with the supplies on and the signal and feedback inputs at 0 V DC. acInput: 0 puts
// the unit AC drive on the signal input "in", 4 on the feedback grid "g5b", anything else none.
std::string recDeck(const trevak::Setting& s, int acInput);

// Playback side with B2 on and all signal inputs at 0 V DC. acInput: 0 drives the dry input,
// 1..4 head 1..4, anything else none.
std::string pbDeck(const trevak::Setting& s, int acInput);

} // namespace circuittest
