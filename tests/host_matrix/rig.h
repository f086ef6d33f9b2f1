// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One host and one instance of the built plug-in, and a render loop that feeds a signal through
// it in a given sequence of block sizes and checks every process call the way a validator does.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "tests/host_matrix/buffers.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/lock_counter.h"
#include "tests/support/plugin_fixture.h"

namespace hm {

// Fills the input events of one block, given the block's index and length.
using EventSource = std::function<void(size_t block, uint32_t frames, th::InputEvents& events)>;

struct Render {
    std::vector<std::vector<double>> out;  // per output channel, the whole render
    std::string problem;                  // the first broken promise, empty when none
    size_t allocations = 0;               // heap allocations made inside process calls
    size_t releases = 0;                  // heap blocks freed inside process calls
    size_t locks = 0;                     // locks taken inside process calls (0 if not counted)
    std::vector<clap_process_status> status;  // per block, what process returned
    std::vector<uint64_t> constantMask;       // per block, the output port's constant_mask
};

class Rig {
public:
    // `prepareHost` sets up what the host offers before the instance is created and initialised.
    explicit Rig(Layout layout = {}, const std::function<void(th::Host&)>& prepareHost = {})
        : layout_(layout) {
        if (prepareHost) prepareHost(host);
        inst_ = std::make_unique<th::Instance>(trevaktest::library(), host, trevaktest::pluginId());
    }

    th::Host host;
    th::Instance& inst() { return *inst_; }
    const clap_plugin_t* plugin() const { return inst_->plugin(); }
    const Layout& layout() const { return layout_; }

    bool activate(double rate, uint32_t maxFrames) {
        started_ = false;
        return inst_->activate(rate, 1, maxFrames);
    }
    void stop() {
        if (started_) plugin()->stop_processing(plugin());
        started_ = false;
    }
    // When set, the floating-point control state (MXCSR) the host runs process with; a call that
    // does not hand it back unchanged is a broken promise.
    std::optional<unsigned> hostCsr;

    // The host's transport stood still for `frames` samples without calling the plug-in.
    void skip(int64_t frames) { steady_ += frames; }

    // Feeds `signal` from its start in blocks of the given lengths (starting processing first if
    // needed). `transport`, when given, is handed to every call.
    Render render(const Signal& signal, const std::vector<uint32_t>& blocks,
                  const EventSource& events = {},
                  const clap_event_transport_t* transport = nullptr) {
        if (!started_) started_ = plugin()->start_processing(plugin());
        const uint32_t longest =
            blocks.empty() ? 0 : *std::max_element(blocks.begin(), blocks.end());
        Buffers buf(layout_, longest + 16);
        Render r;
        r.out.assign(buf.outChannels(), {});
        size_t pos = 0;
        for (size_t b = 0; b < blocks.size(); ++b) {
            const uint32_t n = blocks[b];
            th::InputEvents in;
            th::OutputEvents out;
            if (events) events(b, n, in);
            buf.load(signal, pos, n);
            const clap_process_t p = buf.process(in.clap(), out.clap(), transport, steady_);
            const unsigned testCsr = _mm_getcsr();
            if (hostCsr) _mm_setcsr(*hostCsr);
            clap_process_status status;
            {
                const trevaktest::AllocationGuard guard;
                const trevaktest::LockGuardCounter locks;
                status = plugin()->process(plugin(), &p);
                r.allocations += guard.count();
                r.releases += guard.releases();
                r.locks += locks.count();
            }
            const unsigned csrAfter = _mm_getcsr();
            _mm_setcsr(testCsr);
            std::string problem = status == CLAP_PROCESS_ERROR ? "process reported an error"
                                  : hostCsr && csrAfter != *hostCsr
                                      ? "the host's floating-point mode came back changed"
                                      : buf.check();
            if (r.problem.empty() && !problem.empty())
                r.problem = problem + " (block " + std::to_string(b) + ")";
            r.status.push_back(status);
            r.constantMask.push_back(buf.outConstantMask());
            for (uint32_t c = 0; c < buf.outChannels(); ++c)
                for (uint32_t i = 0; i < n; ++i) r.out[c].push_back(buf.out(c, i));
            pos += n;
            steady_ += n;
        }
        return r;
    }

private:
    Layout layout_;
    std::unique_ptr<th::Instance> inst_;
    bool started_ = false;
    int64_t steady_ = 0;
};

// Index of the first sample where two renders differ bit for bit, or -1 when they are identical.
inline int64_t firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return static_cast<int64_t>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return static_cast<int64_t>(i);
    return -1;
}

// A test name for a sample rate: 44100Hz, 1234_5678Hz.
inline std::string rateName(const ::testing::TestParamInfo<double>& info) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10gHz", info.param);
    std::string name = text;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

inline double rms(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

} // namespace hm
