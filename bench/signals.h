// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The input signals the benchmarks measure with: a -20 dBFS 440 Hz tone and a loud plucked string.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchsc {

enum class Load { tone, pluck, worst, sweep };

// A plucked string repeated every 1.5 s, peak about -1 dBFS: a noise burst in a delay loop of one
// period with a two-point average (Karplus-Strong), deterministic.
inline std::vector<double> pluckLoop(double rate) {
    const size_t frames = static_cast<size_t>(1.5 * rate);
    const size_t period = static_cast<size_t>(rate / 196.0);
    std::vector<double> line(period), out(frames);
    uint32_t s = 0x2545F491u;
    double smooth = 0;
    for (double& v : line) {
        s = s * 1664525u + 1013904223u;
        smooth = 0.5 * smooth + 0.5 * (static_cast<double>(s >> 8) * 0x1p-23 - 1.0);
        v = 0.9 * smooth;
    }
    const double loss = std::pow(10.0, -3.0 / (1.2 * 196.0));
    double prev = 0;
    for (size_t i = 0, pos = 0; i < frames; ++i, pos = pos + 1 == period ? 0 : pos + 1) {
        const double x = line[pos];
        line[pos] = loss * 0.5 * (x + prev);
        prev = x;
        out[i] = x;
    }
    return out;
}

// The input signal of a load, one host sample at a time.
class Signal {
  public:
    Signal(Load load, double rate)
        : w_(2 * M_PI * 440 / rate),
          pluck_(load == Load::pluck ? pluckLoop(rate) : std::vector<double>()) {}
    double next() {
        const long k = n_++;
        if (pluck_.empty()) return 0.1 * std::sin(w_ * static_cast<double>(k));
        return pluck_[static_cast<size_t>(k) % pluck_.size()];
    }

  private:
    double w_;
    std::vector<double> pluck_;
    long n_ = 0;
};

} // namespace benchsc
