// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Audio buffers for one input and one output port, laid out the way a host may hand them over:
// 32- or 64-bit samples, mono or stereo, separate or shared (in-place) memory. Every buffer holds
// more frames than the block; before each call the spare frames are filled with a sentinel bit
// pattern, so that a plug-in writing past frames_count is caught afterwards.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/clap_host.h"

namespace hm {

struct Layout {
    uint32_t inChannels = 2;
    uint32_t outChannels = 2;
    bool doubles = false;
    bool inPlace = false;  // output channel k shares input channel k's memory (equal counts)
};

// Quiet NaNs with payloads that no arithmetic produces.
constexpr uint32_t kSentinel32 = 0x7fc0beefu;
constexpr uint64_t kSentinel64 = 0x7ff8deadbeef0001ull;
constexpr uint64_t kMaskSentinel = ~0ull;

// One channel of host input, as float (converted exactly when the buffers hold doubles).
using Channel = std::vector<float>;
using Signal = std::vector<Channel>;

class Buffers {
public:
    Buffers(const Layout& layout, uint32_t capacity) : layout_(layout), capacity_(capacity) {
        const uint32_t nIn = layout.inChannels, nOut = layout.inPlace ? nIn : layout.outChannels;
        in32_.assign(nIn, std::vector<float>(capacity));
        in64_.assign(nIn, std::vector<double>(capacity));
        out32_.assign(nOut, std::vector<float>(capacity));
        out64_.assign(nOut, std::vector<double>(capacity));
        for (uint32_t c = 0; c < nIn; ++c) {
            inPtr32_.push_back(in32_[c].data());
            inPtr64_.push_back(in64_[c].data());
        }
        for (uint32_t c = 0; c < nOut; ++c) {
            outPtr32_.push_back(layout.inPlace ? in32_[c].data() : out32_[c].data());
            outPtr64_.push_back(layout.inPlace ? in64_[c].data() : out64_[c].data());
        }
        inBuf_.channel_count = nIn;
        outBuf_.channel_count = nOut;
        inBuf_.data32 = layout.doubles ? nullptr : inPtr32_.data();
        inBuf_.data64 = layout.doubles ? inPtr64_.data() : nullptr;
        outBuf_.data32 = layout.doubles ? nullptr : outPtr32_.data();
        outBuf_.data64 = layout.doubles ? outPtr64_.data() : nullptr;
    }
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    uint32_t capacity() const { return capacity_; }
    uint32_t outChannels() const { return outBuf_.channel_count; }

    // Frames [pos, pos + n) of `signal` into the input channels (channel k from signal row
    // k mod rows); sentinels everywhere else, outputs included. Keeps a copy of the inputs.
    void load(const Signal& signal, size_t pos, uint32_t n) {
        n_ = n;
        for (uint32_t c = 0; c < inBuf_.channel_count; ++c) {
            const Channel& src = signal[c % signal.size()];
            for (uint32_t i = 0; i < capacity_; ++i) {
                const bool inside = i < n;
                const float x = inside && pos + i < src.size() ? src[pos + i] : 0.0f;
                if (inside) {
                    in32_[c][i] = x;
                    in64_[c][i] = x;
                } else {
                    std::memcpy(&in32_[c][i], &kSentinel32, 4);
                    std::memcpy(&in64_[c][i], &kSentinel64, 8);
                }
            }
        }
        // A plug-in that does not set the output's constant mask leaves this claim about channels
        // the port does not have; check() reports it.
        outBuf_.constant_mask = kMaskSentinel;
        inBuf_.constant_mask = 0;
        if (!layout_.inPlace) {
            for (auto& ch : out32_)
                for (float& x : ch) std::memcpy(&x, &kSentinel32, 4);
            for (auto& ch : out64_)
                for (double& x : ch) std::memcpy(&x, &kSentinel64, 8);
        }
        inCopy32_ = in32_;
        inCopy64_ = in64_;
    }

    clap_process_t process(const clap_input_events_t* in, const clap_output_events_t* out,
                           const clap_event_transport_t* transport, int64_t steadyTime) {
        clap_process_t p{};
        p.steady_time = steadyTime;
        p.frames_count = n_;
        p.transport = transport;
        p.audio_inputs = &inBuf_;
        p.audio_outputs = &outBuf_;
        p.audio_inputs_count = 1;
        p.audio_outputs_count = 1;
        p.in_events = in;
        p.out_events = out;
        return p;
    }

    // After a call: the first broken promise, or an empty text. Inside the block every output
    // sample is written, finite and not subnormal; past it nothing changed; separate inputs are
    // untouched; the output's constant mask names only channels that exist and hold one value.
    std::string check() const {
        const std::string mask = checkConstantMask();
        if (!mask.empty()) return mask;
        for (uint32_t c = 0; c < outBuf_.channel_count; ++c) {
            for (uint32_t i = 0; i < capacity_; ++i) {
                const bool sentinel = isSentinel(c, i);
                if (i >= n_ && !sentinel) return where("written past the block", c, i);
                if (i >= n_) continue;
                if (sentinel) return where("left unwritten", c, i);
                const double x = out(c, i);
                if (!std::isfinite(x)) return where("not finite", c, i);
                if (std::fpclassify(x) == FP_SUBNORMAL) return where("subnormal", c, i);
            }
        }
        if (!layout_.inPlace && (!sameBits(in32_, inCopy32_) || !sameBits(in64_, inCopy64_)))
            return "an input buffer was written";
        return {};
    }

    // Output channel c, frame i, widened exactly to double.
    double out(uint32_t c, uint32_t i) const {
        return layout_.doubles ? outPtr64_[c][i] : static_cast<double>(outPtr32_[c][i]);
    }

    uint64_t outConstantMask() const { return outBuf_.constant_mask; }

private:
    // A call of 0 frames has no samples to describe; its mask is not looked at.
    std::string checkConstantMask() const {
        if (n_ == 0) return {};
        const uint32_t n = outBuf_.channel_count;
        const uint64_t mask = outBuf_.constant_mask;
        if (n < 64 && (mask >> n) != 0) return "constant_mask names channels the port lacks";
        for (uint32_t c = 0; c < n && c < 64; ++c) {
            if (!(mask >> c & 1)) continue;
            const double first = out(c, 0);
            for (uint32_t i = 1; i < n_; ++i) {
                const double x = out(c, i);
                if (std::memcmp(&x, &first, sizeof x) != 0)
                    return where("constant_mask claims a constant channel that varies", c, i);
            }
        }
        return {};
    }
    bool isSentinel(uint32_t c, uint32_t i) const {
        if (layout_.doubles) return std::memcmp(&outPtr64_[c][i], &kSentinel64, 8) == 0;
        return std::memcmp(&outPtr32_[c][i], &kSentinel32, 4) == 0;
    }
    // Bitwise, so that the NaN sentinels compare equal to themselves.
    template <class T>
    static bool sameBits(const std::vector<std::vector<T>>& a,
                         const std::vector<std::vector<T>>& b) {
        for (size_t c = 0; c < a.size(); ++c)
            if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(T)) != 0) return false;
        return true;
    }
    std::string where(const char* what, uint32_t c, uint32_t i) const {
        return std::string("output ") + what + " at channel " + std::to_string(c) + ", frame " +
               std::to_string(i) + " of a " + std::to_string(n_) + "-frame block";
    }

    Layout layout_;
    uint32_t capacity_;
    uint32_t n_ = 0;
    std::vector<std::vector<float>> in32_, out32_, inCopy32_;
    std::vector<std::vector<double>> in64_, out64_, inCopy64_;
    std::vector<float*> inPtr32_, outPtr32_;
    std::vector<double*> inPtr64_, outPtr64_;
    clap_audio_buffer_t inBuf_{}, outBuf_{};
};

} // namespace hm
