// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/progress.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tr {

namespace {

// Both are checked in update.
constexpr double kShowAfter = 2.0; // seconds of rendering before the bar appears
constexpr double kRedraw = 0.1;    // seconds between redraws
constexpr int kBarWidth = 40;      // characters

// Gives b minus a in seconds as a double.
double secondsBetween(std::chrono::steady_clock::time_point a,
                      std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

// The bar is enabled only when stderr is a terminal, so output redirected to a file never collects
// carriage-return redraws. lastDraw_ starts at start_.
Progress::Progress(std::string label)
    : label_(std::move(label)), start_(Clock::now()), lastDraw_(start_),
      enabled_(isatty(STDERR_FILENO) == 1) {}

// Redraws return to the line start with '\r' and never end the line, so this newline keeps later
// stderr output off the bar.
Progress::~Progress() {
    if (shown_) std::fputc('\n', stderr);
}

void Progress::update(size_t done, size_t total) {
    // A zero total would divide by zero in share below.
    if (!enabled_ || total == 0) return;
    const Clock::time_point now = Clock::now();
    const double elapsed = secondsBetween(start_, now);
    const bool last = done >= total;
    // The final call (done >= total) skips the redraw throttle so the bar can end at 100%. It
    // still shows nothing before kShowAfter seconds.
    if (elapsed < kShowAfter || (!last && secondsBetween(lastDraw_, now) < kRedraw)) return;
    lastDraw_ = now;
    shown_ = true;

    const double share = static_cast<double>(done) / static_cast<double>(total);
    // Truncates toward zero: a share of 0.49 gives 19.6, so 19 '#' characters.
    const int filled = static_cast<int>(share * kBarWidth);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    // Extrapolates from the pace so far. At 10 s elapsed and share 0.25, it shows 10 × 0.75 / 0.25
    // = 30 s left. A share of 0 shows 0.
    const double left = share > 0 ? elapsed * (1 - share) / share : 0;
    std::fprintf(stderr, "\r%s [%s] %3.0f%%  %4.0f s left ", label_.c_str(), bar, 100 * share,
                 left);
    std::fflush(stderr);
}

double processCpuSeconds() {
    timespec t{};
    // Counts CPU time of every thread in the process, not wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string costReport(double audioSeconds, double cpuSeconds, double wallSeconds) {
    char buf[200];
    // Guards both divisions below. For example, 12.30 s of audio in 2.05 s of CPU gives factor
    // 0.167 and 6.0x real time.
    if (cpuSeconds <= 0 || audioSeconds <= 0) {
        std::snprintf(buf, sizeof buf, "%.2f s of audio in no measurable CPU time; wall %.2f s",
                      audioSeconds, wallSeconds);
    } else {
        std::snprintf(buf, sizeof buf,
                      "%.2f s of audio in %.2f s of CPU time: real-time factor %.3f (%.1fx real "
                      "time); wall %.2f s",
                      audioSeconds, cpuSeconds, cpuSeconds / audioSeconds,
                      audioSeconds / cpuSeconds, wallSeconds);
    }
    return buf;
}

} // namespace tr
