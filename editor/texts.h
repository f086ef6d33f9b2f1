// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The texts a frame shows, built into fixed buffers so that drawing a frame allocates nothing for
// them. Each builder reads parameters through the editor's getValue callback.

#include <functional>

namespace trevakgui {

using ValueFn = std::function<double(int)>;

// Drum speed factor: varispeed (at least 0.25) times 1.2 at 60 Hz mains.
double drumSpeed(const ValueFn& get);
// Effective delay of head j (0..3) in ms at the current mains and varispeed.
double headDelay(const ValueFn& get, int j);

// "%.0f ms" of a head delay.
void delayLabel(char (&out)[16], double delayMs);
// The mode line: mode, the playing heads with their delays, the fed-back heads.
void modeSummary(char (&out)[300], const ValueFn& get);
// The record line: level in dB re wire saturation, drum speed, wobble.
void recordLine(char (&out)[260], const ValueFn& get, double level);

} // namespace trevakgui
