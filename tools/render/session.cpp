// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/session.h"

#include "host/preset_crawl.h"
#include "plugin/clap_extra.h"
#include "tools/render/errors.h"
#include "tools/render/preset_args.h"

#include <algorithm>
#include <cmath>

namespace tr {

namespace {

// A latency longer than this is a fault of the plug-in, not something to render through.
constexpr double kMaxLatencySeconds = 60;

} // namespace

// The steps follow the CLAP order described in the header: create, preset, values, ports,
// activate, start processing. Any step that fails throws, before the costlier ones that follow.
Session::Session(const th::Library& lib, const std::string& pluginId, const SessionSetup& setup)
    : setup_(setup) {
    try {
        // host_ is declared before inst_, so the host is built first and outlives the instance.
        inst_ = std::make_unique<th::Instance>(lib, host_, pluginId.c_str());
    } catch (const std::exception& e) {
        throw RenderError(e.what());
    }
    // Every assignment is resolved against the table before anything else is sent, so a bad name
    // or value throws early.
    const ParamTable table(*inst_);
    if (!setup.preset.empty()) {
        // The preset is loaded before the values are flushed, so explicit settings override the
        // preset's.
        const th::FoundPreset preset = findPreset(lib, setup.preset);
        if (!th::loadPreset(*inst_, preset))
            throw RenderError("the plug-in refused to load its preset \"" + preset.name + "\"");
        settings_ = "preset " + preset.name;
    }
    std::vector<ParamValue> values;
    for (const Assignment& a : setup.assignments) values.push_back(table.resolve(a));
    // The layout must be settled while inactive: the plug-in sizes itself at activation.
    requestLayout(*inst_, setup.channels);
    layout_ = queryPorts(*inst_);
    if (layout_.mainOut < 0 || layout_.outChannels[static_cast<size_t>(layout_.mainOut)] == 0)
        throw RenderError("the plug-in has no audio output");
    // Sends the values while the plug-in is inactive and also fills firstEvents_, which run
    // delivers again in the very first block.
    flushValues(*inst_, values, firstEvents_);
    // Reads each value back, because the plug-in may clamp or round it. If get_value fails, `now`
    // keeps the requested value. A result might read "preset Hall, Mix = 50 %".
    for (const ParamValue& v : values) {
        double now = v.value;
        inst_->params()->get_value(inst_->plugin(), v.id, &now);
        settings_ += (settings_.empty() ? "" : ", ") + v.name + " = " + table.text(v.id, now);
    }

    // Activates with a minimum of 1 frame and a maximum of setup.block frames, because run's last
    // block can be shorter than the others.
    if (!inst_->activate(setup.rate, 1, setup.block))
        throw RenderError("the plug-in refused to activate at " +
                          std::to_string(static_cast<long>(setup.rate)) + " Hz");
    if (const auto* lat = inst_->ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY))
        latency_ = lat->get(inst_->plugin());
    // At 48 kHz the limit is 60 × 48000 = 2,880,000 samples.
    if (latency_ > kMaxLatencySeconds * setup.rate)
        throw RenderError("the plug-in reports an implausible latency of " +
                          std::to_string(latency_) + " samples");
    if (const auto* t = inst_->ext<clap_plugin_tail_t>(CLAP_EXT_TAIL))
        tail_ = t->get(inst_->plugin());
    // processing_ becomes true only after a successful start, so the destructor stops processing
    // only when it was started.
    if (!inst_->plugin()->start_processing(inst_->plugin()))
        throw RenderError("the plug-in refused to start processing");
    processing_ = true;
}

Session::~Session() {
    if (processing_) inst_->plugin()->stop_processing(inst_->plugin());
    // The instance deactivates (if active) and destroys itself.
}

// mainOut is non-negative here, because the constructor throws otherwise.
size_t Session::outChannels() const {
    return layout_.outChannels[static_cast<size_t>(layout_.mainOut)];
}

// A plug-in may ask for a call on the main thread (request_callback); this host serves it
// between blocks.
void Session::serviceHost() {
    // Compares the host's count of requests with the number served. Several requests made within
    // one block are answered by a single on_main_thread call.
    const int asked = host_.calls().requestCallback;
    if (asked == callbacksServed_) return;
    callbacksServed_ = asked;
    inst_->plugin()->on_main_thread(inst_->plugin());
}

// Processes latency_ extra frames and drops that many from the start. With 1000 input frames, 500
// tail frames and latency 64, it processes 1564 frames and keeps 1500.
Audio Session::run(const Audio& input, size_t tailFrames, const ProgressFn& progress) {
    const size_t wanted = input.frames() + tailFrames;
    const size_t total = wanted + latency_;
    Audio out = silence(setup_.rate, outChannels(), 0);
    for (auto& c : out.channels) c.reserve(wanted);

    PortBuffers buffers(layout_, setup_.block);
    th::InputEvents none;
    th::OutputEvents sink;
    for (size_t done = 0; done < total;) {
        // Only the last block can be shorter than setup.block.
        const size_t n = std::min<size_t>(setup_.block, total - done);
        buffers.load(input, done, n);
        // steadyTime_ is a member and never resets, so only the session's first block, even across
        // several runs, carries firstEvents_.
        const th::InputEvents& events = steadyTime_ == 0 ? firstEvents_ : none;
        sink.events.clear();
        const clap_process_t p = buffers.process(n, steadyTime_, events.clap(), sink.clap());
        if (inst_->process(p) == CLAP_PROCESS_ERROR)
            throw RenderError("the plug-in reported a processing error at frame " +
                              std::to_string(done));
        // Frames before `latency_` are the plug-in's delay, not output.
        const size_t from = done >= latency_ ? 0 : std::min<size_t>(n, latency_ - done);
        buffers.appendOutput(out, from, n);
        steadyTime_ += static_cast<int64_t>(n);
        done += n;
        serviceHost();
        if (progress) progress(done, total);
    }
    // Replaces non-finite samples only after the whole render, adding to a count kept across runs.
    for (auto& c : out.channels)
        for (float& v : c)
            if (!std::isfinite(v)) {
                v = 0.0f;
                ++nonFinite_;
            }
    return out;
}

} // namespace tr
