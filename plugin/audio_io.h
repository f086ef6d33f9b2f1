// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Moving audio between the host's buffers and the mono work buffers. Audio thread; no allocation.

#include <cstdint>

#include "plugin/clap_api.h"

// Writes zeros into every channel of every output port (32-bit buffers when present, otherwise
// 64-bit): frames_count of them, or `frames` from `offset` on. Each port's constant_mask then
// names the channels written when `constant` is set (the plug-in is asleep and tells the host
// so), and none otherwise.
void zeroOut(const clap_process_t* proc, bool constant = false);
void zeroOut(const clap_process_t* proc, uint32_t offset, uint32_t frames, bool constant);

// The largest input the circuit is given, on the digital scale: +24 dBFS, the level the output is
// allowed to reach. No real signal comes near it (a hot floating-point mix peaks a few dB above
// full scale), and at the lowest Level (20 mV) the dry path passes about as much as it is given,
// so a host's runaway feedback or badly scaled file, up to the largest float, stays below that
// ceiling instead of reaching the speakers at hundreds of dB.
constexpr double kInputBound = 16.0;

// The first input port's frames [offset, offset + frames) mixed to mono (sum in double precision
// over its channels, divided by the channel count, limited to +-kInputBound) into mono[0..frames).
// A sample the host gives as NaN or infinity counts as silence: one such sample must not poison
// the circuit states for ever. No channels, no buffers: silence. Returns the peak.
float mixToMono(const clap_process_t* proc, uint32_t offset, float* mono, uint32_t frames);

// mono[0..frames) to frames [offset, offset + frames) of every channel of the first output port,
// whose constant_mask becomes 0.
void copyToOutputs(const clap_process_t* proc, uint32_t offset, const float* mono,
                   uint32_t frames);
