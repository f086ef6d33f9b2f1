// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// LV2 state: one property, a string, holding the plug-in's own state text.

#include <lv2/state/state.h>

namespace tlv2 {
extern const LV2_State_Interface STATE_INTERFACE;
}
