// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The LV2 port layout, shared by the processing face, the editor face and the generated
// description: two audio inputs, two audio outputs, one input control per plug-in parameter (port
// = first control + parameter id), then the latency and the magic-eye level as output controls.

#include <cstdint>

namespace tlv2 {

enum AudioPort : uint32_t { kInL = 0, kInR = 1, kOutL = 2, kOutR = 3 };
constexpr uint32_t kFirstControl = 4;

inline uint32_t controlPort(uint32_t paramIndex) { return kFirstControl + paramIndex; }
inline uint32_t latencyPort(uint32_t paramCount) { return kFirstControl + paramCount; }
inline uint32_t eyePort(uint32_t paramCount) { return kFirstControl + paramCount + 1; }
inline uint32_t portCount(uint32_t paramCount) { return kFirstControl + paramCount + 2; }

} // namespace tlv2
