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

// "12.3 s of audio in 2.1 s: 5.9x real time (real-time factor 0.17)"
std::string speedReport(double audioSeconds, double wallSeconds);

} // namespace tr
