// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The colours of everything the editor draws over the panel picture (0..255 per channel).

#include "editor/paint.h"

namespace trevakgui::colour {

inline constexpr Rgb kBackground{10, 10, 10};
inline constexpr Rgb kBodyLit{184, 173, 142}, kBodyUnlit{232, 223, 196};
inline constexpr Rgb kStripLit{140, 130, 104}, kStripUnlit{180, 170, 140};
inline constexpr Rgb kCaption{38, 40, 38};
inline constexpr Rgb kLamp{255, 176, 48};
inline constexpr Rgb kDelayLabel{170, 168, 152};
inline constexpr Rgb kHighlight{208, 154, 16};
inline constexpr Rgb kLever{216, 216, 204}, kLeverTip{242, 242, 234};
inline constexpr Rgb kPointer{42, 38, 34};
inline constexpr Rgb kOverload{128, 255, 176};
inline constexpr Rgb kStatusStrip{25, 27, 31};
inline constexpr Rgb kVersion{108, 112, 121};
inline constexpr Rgb kCpu{141, 145, 154};
inline constexpr Rgb kSummary{220, 222, 226};
inline constexpr Rgb kRecord{154, 158, 166};

} // namespace trevakgui::colour
