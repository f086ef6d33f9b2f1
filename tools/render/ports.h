// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The plug-in's audio ports as a host sees them, the request for a mono or stereo layout that
// matches the input, and the float buffers handed to each process call. Main thread.

#include "host/clap_host.h"
#include "tools/render/audio.h"

#include <cstddef>
#include <vector>

namespace tr {

struct PortLayout {
    std::vector<uint32_t> inChannels, outChannels; // per port, in port index order
    int mainIn = -1, mainOut = -1;                 // index of the main port, -1 if none
};

// Asks a plug-in with configurable audio ports to make its main input and output ports carry
// `channels` (1 or 2) channels; other counts, a plug-in without the extension or one that refuses
// keep the plug-in's own layout. The instance must not be active. Returns whether it applied.
bool requestLayout(const th::Instance& inst, size_t channels);

// Reads the ports; a port flagged main is the main one, else the first port of its direction.
PortLayout queryPorts(const th::Instance& inst);

// Buffers for every port of a layout, `capacity` frames per channel.
class PortBuffers {
  public:
    PortBuffers(const PortLayout& layout, size_t capacity);
    PortBuffers(const PortBuffers&) = delete;
    PortBuffers& operator=(const PortBuffers&) = delete;

    // Loads frames [start, start + n) of `src` into the main input port (zeros past its end and
    // in every other port) and clears the outputs.
    void load(const Audio& src, size_t start, size_t n);
    // Appends frames [from, n) of the main output port to dst's channels.
    void appendOutput(Audio& dst, size_t from, size_t n) const;
    size_t mainOutChannels() const;

    clap_process_t process(size_t frames, int64_t steadyTime, const clap_input_events_t* in,
                           const clap_output_events_t* out);

  private:
    struct Port {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };
    static void setUp(std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& bufs,
                      const std::vector<uint32_t>& counts, size_t capacity);

    PortLayout layout_;
    std::vector<Port> in_, out_;
    std::vector<clap_audio_buffer_t> inBufs_, outBufs_;
};

// Port channel c of a port with `portChannels` channels, taken from a source with
// `srcChannels` channels: the source channel itself when both agree; a mono source feeds every
// channel; extra source channels fold onto the port's channels by averaging (stereo to mono is the
// mean of left and right). Exposed for its test.
float foldSample(const Audio& src, size_t frame, size_t c, size_t portChannels);

} // namespace tr
