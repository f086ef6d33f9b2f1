// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/progress.h"

#include <cstdio>
#include <unistd.h>

namespace tr {

namespace {

constexpr double kShowAfter = 2.0; // seconds of rendering before the bar appears
constexpr double kRedraw = 0.1;    // seconds between redraws
constexpr int kBarWidth = 40;      // characters

double secondsBetween(std::chrono::steady_clock::time_point a,
                      std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

Progress::Progress(std::string label)
    : label_(std::move(label)), start_(Clock::now()), lastDraw_(start_),
      enabled_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() {
    if (shown_) std::fputc('\n', stderr);
}

void Progress::update(size_t done, size_t total) {
    if (!enabled_ || total == 0) return;
    const Clock::time_point now = Clock::now();
    const double elapsed = secondsBetween(start_, now);
    const bool last = done >= total;
    if (elapsed < kShowAfter || (!last && secondsBetween(lastDraw_, now) < kRedraw)) return;
    lastDraw_ = now;
    shown_ = true;

    const double share = static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(share * kBarWidth);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    const double left = share > 0 ? elapsed * (1 - share) / share : 0;
    std::fprintf(stderr, "\r%s [%s] %3.0f%%  %4.0f s left ", label_.c_str(), bar, 100 * share,
                 left);
    std::fflush(stderr);
}

std::string speedReport(double audioSeconds, double wallSeconds) {
    char buf[160];
    if (wallSeconds <= 0 || audioSeconds <= 0) {
        std::snprintf(buf, sizeof buf, "%.2f s of audio in no measurable time", audioSeconds);
    } else {
        std::snprintf(
            buf, sizeof buf, "%.2f s of audio in %.2f s: %.1fx real time (real-time factor %.3f)",
            audioSeconds, wallSeconds, audioSeconds / wallSeconds, wallSeconds / audioSeconds);
    }
    return buf;
}

} // namespace tr
