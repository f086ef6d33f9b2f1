// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One plug-in instance driven through a whole offline render, in the order a CLAP host must keep:
// create and init, port layout, parameter values (flushed while inactive), activate, start
// processing, process blocks, stop processing, deactivate, destroy. All on the calling thread,
// which acts as both the host's main thread and its audio thread.

#include "host/clap_host.h"
#include "tools/render/audio.h"
#include "tools/render/param_args.h"
#include "tools/render/ports.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tr {

struct SessionSetup {
    double rate = 48000;                 // Hz
    uint32_t block = 512;                // largest block, frames
    size_t channels = 1;                 // wished main port width (mono or stereo input)
    std::string preset;                  // plug-in preset loaded first; empty: none
    std::vector<Assignment> assignments; // set before activation and again in the first block
};

// Called after each block with the frames done and the total.
using ProgressFn = std::function<void(size_t done, size_t total)>;

class Session {
  public:
    // Creates an instance, resolves the parameter settings on it (a bad one throws before the
    // costly activation), configures its ports and activates it. Throws RenderError.
    Session(const th::Library& lib, const std::string& pluginId, const SessionSetup& setup);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    uint32_t latency() const { return latency_; }
    // The plug-in's tail in samples if it offers the tail extension; UINT32_MAX means infinite.
    std::optional<uint32_t> tail() const { return tail_; }
    const PortLayout& layout() const { return layout_; }
    // "Name = display text" of each setting as the plug-in reports it back, comma separated.
    const std::string& settings() const { return settings_; }
    size_t outChannels() const;

    // Processes `input` and then `tailFrames` of silence. The output has input.frames() +
    // tailFrames frames: the plug-in's latency is rendered in addition and cut from the start, so
    // that the output lines up with the input. Counts non-finite output samples and writes 0.
    Audio run(const Audio& input, size_t tailFrames, const ProgressFn& progress);
    size_t nonFiniteSamples() const { return nonFinite_; }

  private:
    void serviceHost();

    SessionSetup setup_;
    th::Host host_;
    std::unique_ptr<th::Instance> inst_;
    PortLayout layout_;
    th::InputEvents firstEvents_;
    std::string settings_;
    uint32_t latency_ = 0;
    std::optional<uint32_t> tail_;
    bool processing_ = false;
    int64_t steadyTime_ = 0;
    int callbacksServed_ = 0;
    size_t nonFinite_ = 0;
};

} // namespace tr
