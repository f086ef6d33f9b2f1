// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/audio_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void zeroOut(const clap_process_t* proc, bool constant) {
    zeroOut(proc, 0, proc->frames_count, constant);
}

void zeroOut(const clap_process_t* proc, uint32_t offset, uint32_t frames, bool constant) {
    if (!proc->audio_outputs) return;
    for (uint32_t port = 0; port < proc->audio_outputs_count; ++port) {
        clap_audio_buffer_t& b = proc->audio_outputs[port];
        // Bit ch is set only for a channel that was actually zeroed, so the constant mask never
        // claims a channel that had no buffer.
        uint64_t written = 0;
        for (uint32_t ch = 0; ch < b.channel_count; ++ch) {
            if (b.data32 && b.data32[ch])
                std::memset(b.data32[ch] + offset, 0, sizeof(float) * frames);
            else if (b.data64 && b.data64[ch])
                std::memset(b.data64[ch] + offset, 0, sizeof(double) * frames);
            else
                continue;
            // Channels from 64 on are zeroed, but the 64-bit mask has no bit for them.
            if (ch < 64) written |= uint64_t{1} << ch;
        }
        // A stereo port with both buffers present and constant set gets mask 0b11.
        b.constant_mask = constant ? written : 0;
    }
}

namespace {

template <class T>
void mix(T* const* channels, uint32_t n, uint32_t offset, float* mono, uint32_t frames) {
    // The divisor counts every channel, including ones with a null pointer, so a missing channel
    // lowers the average like silence would.
    const double scale = 1.0 / n;
    for (uint32_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (uint32_t ch = 0; ch < n; ++ch) {
            if (!channels[ch]) continue;
            const double x = channels[ch][offset + i];
            if (std::isfinite(x)) sum += x;
        }
        // Two channels at 20.0 sum to 40, times 0.5 gives 20, which is clamped to 16.
        mono[i] = static_cast<float>(std::clamp(sum * scale, -kInputBound, kInputBound));
    }
}

} // namespace

float mixToMono(const clap_process_t* proc, uint32_t offset, float* mono, uint32_t frames) {
    const clap_audio_buffer_t* in = proc->audio_inputs;
    // Only the first input port is read; any other input ports are ignored.
    const uint32_t n = in ? in->channel_count : 0;
    if (n > 0 && in->data32)
        mix(in->data32, n, offset, mono, frames);
    else if (n > 0 && in->data64)
        mix(in->data64, n, offset, mono, frames);
    else
        std::memset(mono, 0, sizeof(float) * frames);
    float peak = 0;
    // The peak is taken after clamping, so it never exceeds kInputBound.
    for (uint32_t i = 0; i < frames; ++i) peak = std::fmax(peak, std::fabs(mono[i]));
    return peak;
}

void copyToOutputs(const clap_process_t* proc, uint32_t offset, const float* mono,
                   uint32_t frames) {
    // The first output port is used without a check, so the caller must make sure at least one
    // output port exists.
    clap_audio_buffer_t& out = proc->audio_outputs[0];
    out.constant_mask = 0;
    for (uint32_t ch = 0; ch < out.channel_count; ++ch) {
        if (out.data32 && out.data32[ch])
            std::memcpy(out.data32[ch] + offset, mono, sizeof(float) * frames);
        else if (out.data64 && out.data64[ch])
            for (uint32_t i = 0; i < frames; ++i) out.data64[ch][offset + i] = mono[i];
    }
}
