// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/ports.h"

#include "plugin/clap_extra.h"

#include <algorithm>

namespace tr {

namespace {

// The extension is looked up under its main identifier first, then under the compatible one. The
// result is null if the plug-in offers neither.
const clap_plugin_configurable_audio_ports_t* configurable(const th::Instance& inst) {
    using Ext = clap_plugin_configurable_audio_ports_t;
    if (const Ext* e = inst.ext<Ext>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS)) return e;
    return inst.ext<Ext>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT);
}

// One channel count is appended per port, in index order. A port whose get fails records 0, so
// indices stay aligned. The result is the first port flagged main, else port 0, else -1 when there
// are no ports.
int mainPort(const clap_plugin_audio_ports_t* ports, const clap_plugin_t* plugin, bool isInput,
             std::vector<uint32_t>& counts) {
    const uint32_t n = ports->count(plugin, isInput);
    int main = -1;
    for (uint32_t k = 0; k < n; ++k) {
        clap_audio_port_info_t info{};
        if (!ports->get(plugin, k, isInput, &info)) info.channel_count = 0;
        counts.push_back(info.channel_count);
        if (main < 0 && (info.flags & CLAP_AUDIO_PORT_IS_MAIN)) main = static_cast<int>(k);
    }
    return main < 0 && n > 0 ? 0 : main;
}

} // namespace

bool requestLayout(const th::Instance& inst, size_t channels) {
    const auto* cap = configurable(inst);
    // Only mono and stereo are requested; any other channel count leaves the layout alone.
    if (!cap || (channels != 1 && channels != 2)) return false;
    const PortLayout now = queryPorts(inst);
    std::vector<clap_audio_port_configuration_request_t> req;
    const char* type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    const uint32_t count = static_cast<uint32_t>(channels);
    // One request is made per direction that has a main port, so only the main ports are
    // reconfigured.
    if (now.mainIn >= 0)
        req.push_back({true, static_cast<uint32_t>(now.mainIn), count, type, nullptr});
    if (now.mainOut >= 0)
        req.push_back({false, static_cast<uint32_t>(now.mainOut), count, type, nullptr});
    const auto n = static_cast<uint32_t>(req.size());
    // apply_configuration is called only after can_apply_configuration accepts. With no main port
    // at all, nothing is asked and the result is false.
    if (n == 0 || !cap->can_apply_configuration(inst.plugin(), req.data(), n)) return false;
    return cap->apply_configuration(inst.plugin(), req.data(), n);
}

PortLayout queryPorts(const th::Instance& inst) {
    PortLayout l;
    const auto* ports = inst.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    if (!ports) return l; // no audio ports extension: the plug-in has no audio ports
    l.mainIn = mainPort(ports, inst.plugin(), true, l.inChannels);
    l.mainOut = mainPort(ports, inst.plugin(), false, l.outChannels);
    return l;
}

// Examples: a mono source feeds every port channel through c % 1. Stereo into a mono port averages
// sources 0 and 1. Six channels into stereo give c = 0 the mean of sources 0, 2 and 4. Three into
// two give c = 0 the mean of sources 0 and 2, and c = 1 only source 1.
float foldSample(const Audio& src, size_t frame, size_t c, size_t portChannels) {
    const size_t nsrc = src.channelCount();
    if (nsrc == 0 || portChannels == 0) return 0.0f;
    if (nsrc <= portChannels) return src.channels[c % nsrc][frame];
    float sum = 0;
    int n = 0;
    for (size_t s = c; s < nsrc; s += portChannels, ++n) sum += src.channels[s][frame];
    return sum / static_cast<float>(n);
}

PortBuffers::PortBuffers(const PortLayout& layout, size_t capacity) : layout_(layout) {
    setUp(in_, inBufs_, layout.inChannels, capacity);
    setUp(out_, outBufs_, layout.outChannels, capacity);
}

// The CLAP buffers point at each port's pointer array, which points into its channel vectors. None
// of these vectors is resized afterwards, so the pointers stay valid while the object lives.
void PortBuffers::setUp(std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& bufs,
                        const std::vector<uint32_t>& counts, size_t capacity) {
    ports.resize(counts.size());
    bufs.assign(counts.size(), clap_audio_buffer_t{});
    for (size_t k = 0; k < counts.size(); ++k) {
        Port& p = ports[k];
        p.channels.assign(counts[k], std::vector<float>(capacity, 0.0f));
        for (auto& c : p.channels) p.pointers.push_back(c.data());
        bufs[k].data32 = p.pointers.data();
        // Only 32-bit float data is offered; the 64-bit pointer is null.
        bufs[k].data64 = nullptr;
        bufs[k].channel_count = counts[k];
        bufs[k].latency = 0;
        bufs[k].constant_mask = 0;
    }
}

// n must not exceed the capacity given at construction, since every channel is written for n
// frames.
void PortBuffers::load(const Audio& src, size_t start, size_t n) {
    for (size_t k = 0; k < in_.size(); ++k) {
        const size_t nch = in_[k].channels.size();
        for (size_t c = 0; c < nch; ++c) {
            float* dst = in_[k].channels[c].data();
            for (size_t i = 0; i < n; ++i) {
                const size_t f = start + i;
                // Frames past the source's end, and all ports other than the main input, get
                // silence, so tail blocks feed zeros.
                const bool have = static_cast<int>(k) == layout_.mainIn && f < src.frames();
                dst[i] = have ? foldSample(src, f, c, nch) : 0.0f;
            }
        }
    }
    for (Port& p : out_)
        for (auto& c : p.channels) std::fill(c.begin(), c.begin() + static_cast<long>(n), 0.0f);
}

// Returns 0 when the plug-in has no main output port.
size_t PortBuffers::mainOutChannels() const {
    return layout_.mainOut < 0 ? 0 : out_[static_cast<size_t>(layout_.mainOut)].channels.size();
}

void PortBuffers::appendOutput(Audio& dst, size_t from, size_t n) const {
    if (layout_.mainOut < 0 || from >= n) return;
    const Port& p = out_[static_cast<size_t>(layout_.mainOut)];
    // Only channels that both the port and dst have are copied; extra port channels are dropped.
    for (size_t c = 0; c < p.channels.size() && c < dst.channelCount(); ++c)
        dst.channels[c].insert(dst.channels[c].end(),
                               p.channels[c].begin() + static_cast<long>(from),
                               p.channels[c].begin() + static_cast<long>(n));
}

clap_process_t PortBuffers::process(size_t frames, int64_t steadyTime,
                                    const clap_input_events_t* in,
                                    const clap_output_events_t* out) {
    // The returned struct points into this object's buffers, so it is usable only while the object
    // lives. The frame count is narrowed to 32 bits.
    clap_process_t p{};
    p.steady_time = steadyTime;
    p.frames_count = static_cast<uint32_t>(frames);
    p.transport = nullptr; // free running: no tempo or position
    p.audio_inputs = inBufs_.empty() ? nullptr : inBufs_.data();
    p.audio_outputs = outBufs_.empty() ? nullptr : outBufs_.data();
    p.audio_inputs_count = static_cast<uint32_t>(inBufs_.size());
    p.audio_outputs_count = static_cast<uint32_t>(outBufs_.size());
    p.in_events = in;
    p.out_events = out;
    return p;
}

} // namespace tr
