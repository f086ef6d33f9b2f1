// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The built-in demo phrase: plucked strings and a drum hit, synthesised so that the tool can show
// the effect without any audio file at hand. Deterministic for a given rate.

#include "tools/render/audio.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tr {

// A plucked string by the Karplus-Strong method: a noise burst circulating in a delay loop of one
// period with a two-point average (the string's loss) and a first-order all-pass that supplies the
// fractional part of the period, so the pitch is right at any rate. Returns `frames` samples.
std::vector<float> pluck(double rate, double hz, double decaySeconds, size_t frames, uint32_t seed);

// A drum hit: a sine whose pitch falls from startHz toward endHz under an exponential envelope,
// plus a short noise burst for the stick. Returns `frames` samples.
std::vector<float> drumHit(double rate, double startHz, double endHz, size_t frames, uint32_t seed);

// Length of the demo phrase in seconds.
constexpr double kDemoSeconds = 3.6;

// kDemoSeconds (rounded to whole frames), mono, peak at -6 dBFS: five plucked notes, a drum hit
// and a closing note, leaving room at the end for the echoes on their own.
Audio demoPhrase(double rate);

} // namespace tr
