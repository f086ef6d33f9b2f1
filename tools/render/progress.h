// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A progress bar on stderr for renders that take a while. It appears only on a terminal and only
// once a render has run for a couple of seconds, so quick renders and logs stay clean.

#include <chrono>
#include <cstddef>
#include <string>

namespace tr {

class Progress {
  public:
    explicit Progress(std::string label);
    ~Progress(); // ends the bar's line if one was drawn
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(size_t done, size_t total);

  private:
    using Clock = std::chrono::steady_clock;
    std::string label_;
    Clock::time_point start_, lastDraw_;
    bool enabled_;
    bool shown_ = false;
};

// CPU time this process has used so far, all threads, in seconds.
double processCpuSeconds();

// The render's cost: the CPU time it took, which does not grow when other programs share the
// machine, with the wall time beside it.
// "12.30 s of audio in 2.05 s of CPU time: real-time factor 0.167 (6.0x real time); wall 2.11 s"
std::string costReport(double audioSeconds, double cpuSeconds, double wallSeconds);

} // namespace tr
