// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// One LV2 run: moved control ports become CLAP parameter-value events at the block's start, the
// plug-in processes the stereo pair (it mixes to mono and copies its result to both outputs), and
// the latency and magic-eye ports are written. Audio thread; nothing here allocates.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lv2/dsp.h"

namespace tlv2 {
namespace {

uint32_t ev_size(const clap_input_events_t* list) { return static_cast<const Dsp*>(list->ctx)->eventCount; }

const clap_event_header_t* ev_get(const clap_input_events_t* list, uint32_t index) {
    const Dsp& d = *static_cast<const Dsp*>(list->ctx);
    return index < d.eventCount ? &d.events[index].header : nullptr;
}

// The processing instance has no editor, so the plug-in has nothing to tell; what it might still
// send is dropped.
bool ev_push(const clap_output_events_t*, const clap_event_header_t*) { return true; }

void gatherControlEvents(Dsp& d) {
    d.eventCount = 0;
    for (uint32_t k = 0; k < d.nParams; ++k) {
        if (!d.controls[k]) continue;
        const float v = *d.controls[k];
        if (!std::isfinite(v) || v == d.heard[k]) continue;
        d.heard[k] = v;
        clap_event_param_value_t& e = d.events[d.eventCount++];
        e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = d.paramIds[k];
        e.cookie = d.paramCookies[k];
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = v;
    }
}

void zeroOutputs(Dsp& d, uint32_t frames) {
    for (float* o : d.out)
        if (o) std::fill(o, o + frames, 0.0f);
}

// A channel the plug-in marks constant holds its value in the first sample only.
void expandConstant(const clap_audio_buffer_t& buf, uint32_t frames) {
    for (uint32_t c = 0; c < buf.channel_count && c < 64; ++c)
        if (buf.constant_mask & (uint64_t(1) << c) && frames > 0)
            std::fill(buf.data32[c] + 1, buf.data32[c] + frames, buf.data32[c][0]);
}

void processPiece(Dsp& d, uint32_t offset, uint32_t frames, const clap_input_events_t* inEvents) {
    float* inData[2] = {const_cast<float*>(d.in[0]) + offset, const_cast<float*>(d.in[1]) + offset};
    float* outData[2] = {d.out[0] + offset, d.out[1] + offset};
    clap_audio_buffer_t input{inData, nullptr, 2, 0, 0};
    clap_audio_buffer_t output{outData, nullptr, 2, 0, 0};
    const clap_output_events_t outEvents{&d, ev_push};
    clap_process_t proc{};
    proc.steady_time = d.steadyTime;
    proc.frames_count = frames;
    proc.transport = nullptr;
    proc.audio_inputs = &input;
    proc.audio_outputs = &output;
    proc.audio_inputs_count = 1;
    proc.audio_outputs_count = 1;
    proc.in_events = inEvents;
    proc.out_events = &outEvents;
    const clap_process_status status = d.clap.plugin()->process(d.clap.plugin(), &proc);
    d.steadyTime += frames;
    if (status == CLAP_PROCESS_ERROR) {
        for (float* o : outData) std::fill(o, o + frames, 0.0f);
        return;
    }
    expandConstant(output, frames);
}

} // namespace

void runDsp(Dsp& d, uint32_t frames) {
    gatherControlEvents(d);
    const clap_input_events_t inEvents{&d, ev_size, ev_get};
    const clap_output_events_t outEvents{&d, ev_push};
    const clap_plugin_t* p = d.clap.plugin();
    const bool audioConnected = d.in[0] && d.in[1] && d.out[0] && d.out[1];
    if (!d.active || !audioConnected) {
        // Not processing: the plug-in still takes the new values, through flush.
        if (d.eventCount && d.clap.params()) d.clap.params()->flush(p, &inEvents, &outEvents);
        zeroOutputs(d, frames);
    } else {
        if (!d.processing) d.processing = p->start_processing(p);
        if (!d.processing) {
            if (d.eventCount) d.clap.params()->flush(p, &inEvents, &outEvents);
            zeroOutputs(d, frames);
        } else {
            // The events belong to the first piece; a block of 0 frames still delivers them.
            const clap_input_events_t noEvents{&d, [](const clap_input_events_t*) { return 0u; }, ev_get};
            uint32_t done = 0;
            do {
                const uint32_t n = std::min(frames - done, d.maxFrames);
                processPiece(d, done, n, done == 0 ? &inEvents : &noEvents);
                done += n;
            } while (done < frames);
        }
    }
    if (d.latencyOut) *d.latencyOut = static_cast<float>(d.latency);
    if (d.eyeOut) *d.eyeOut = d.meters && d.active ? static_cast<float>(d.meters->eye_level(p)) : 0.0f;
}

} // namespace tlv2
