// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "editor/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/layout.h"

namespace trevakgui {

namespace {

// Any value above 0.5 counts as on, so a button stored as 1 is on and one stored as 0 is off.
bool isOn(const ValueFn& get, int id) { return get(id) > 0.5; }

// Appends to a 64-byte list buffer, keeping its length at most 63.
template <class... A>
void append64(char (&buf)[64], int& len, const char* fmt, A... a) {
    // Once 63 characters are in, nothing more is written, so the size handed to snprintf is never
    // below 1.
    if (len >= 63) return;
    const int n = std::snprintf(buf + len, sizeof buf - len, fmt, a...);
    // snprintf returns the untruncated length, so an entry cut short still leaves len at 63, where
    // the terminator sits; for example len 60 plus n 8 gives 63.
    if (n > 0) len = std::min(63, len + n);
}

// Heads whose playback button is on, as their delays: "74 + 149".
void playbackList(char (&buf)[64], const ValueFn& get) {
    int len = 0;
    // With no head on, the list stays empty, and callers test its first byte.
    buf[0] = 0;
    // The separator depends on len, so " + " only goes between entries; heads 1 and 3 at default
    // delays and speed 1 give "74 + 223".
    for (int j = 0; j < 4; ++j)
        if (isOn(get, kParPlay1 + j))
            append64(buf, len, "%s%.0f", len ? " + " : "", headDelay(get, j));
}

// Heads whose feedback button is on, as their numbers: "1+2".
void feedbackList(char (&buf)[64], const ValueFn& get) {
    int len = 0;
    buf[0] = 0;
    for (int j = 0; j < 4; ++j)
        if (isOn(get, kParFeed1 + j)) append64(buf, len, "%s%d", len ? "+" : "", j + 1);
}

} // namespace

double drumSpeed(const ValueFn& get) {
    // Varispeed below 0.25 is raised to 0.25, so headDelay never divides by less than that;
    // varispeed 1 with mains on gives 1.2.
    return std::max(get(kParVarispeed), 0.25) * (isOn(get, kParMains) ? 1.2 : 1.0);
}

// A faster drum shortens the delay: 74.4 ms at speed 1.2 gives 62 ms.
double headDelay(const ValueFn& get, int j) { return get(kParHead1 + j) / drumSpeed(get); }

void delayLabel(char (&out)[16], double delayMs) {
    std::snprintf(out, sizeof out, "%.0f ms", delayMs);
}

void modeSummary(char (&out)[300], const ValueFn& get) {
    char play[64], feed[64];
    playbackList(play, get);
    feedbackList(feed, get);
    // A rounded mode of 0 or less gives ECHO, 1 gives REPEAT, and 2 or more gives SWELL.
    const long m = std::lround(get(kParMode));
    const char* fmt = "%s  playback %s%s, feedback %s";
    const char* playText = play[0] ? play : "none (no echo)";
    const char* unit = play[0] ? " ms" : "";
    if (m <= 0) {
        std::snprintf(out, sizeof out, fmt, "ECHO", playText, unit, "off (single echoes)");
    } else if (m == 1) {
        std::snprintf(out, sizeof out, fmt, "REPEAT", playText, unit,
                      feed[0] ? feed : "none (single echoes)");
    } else {
        std::snprintf(out, sizeof out,
                      "SWELL  all four heads to the output (%.0f + %.0f + %.0f + %.0f ms), "
                      "feedback heads %s",
                      headDelay(get, 0), headDelay(get, 1), headDelay(get, 2), headDelay(get, 3),
                      feed[0] ? feed : "none (no repeats)");
    }
}

void recordLine(char (&out)[260], const ValueFn& get, double level) {
    // Levels at or below 1e-5 (-100 dB) are set to -100, which keeps log10 away from zero.
    const double db = level > 1e-5 ? 20 * std::log10(level) : -100;
    char levelText[24];
    if (db <= -99)
        std::snprintf(levelText, sizeof levelText, "below \u221299");
    else
        std::snprintf(levelText, sizeof levelText, "%ld", std::lround(db));
    const double speed = drumSpeed(get);
    const bool sixty = isOn(get, kParMains);
    // The 1e-6 tolerance treats a varispeed within float noise of 1 as nominal.
    const bool varied = std::fabs(get(kParVarispeed) - 1) > 1e-6;
    // 71 rpm and 457 mm/s are the drum's speed at 50 Hz mains and nominal varispeed.
    int len = std::snprintf(
        out, sizeof out,
        "RECORD LEVEL %s dB re wire saturation (magic eye)   \u00b7   drum %.0f "
        "rpm at %s Hz%s, %.0f mm/s",
        levelText, 71 * speed, sixty ? "60" : "50", varied ? " with varispeed" : "", 457 * speed);
    const double wobble = get(kParWobble);
    // The wobble part is appended only while the first text fits, so out + len stays inside the
    // buffer; a wobble of 10 gives "+30 um, +/-1.00 % speed".
    if (wobble > 1e-6 && len > 0 && len < static_cast<int>(sizeof out))
        std::snprintf(out + len, sizeof out - len, ", wobble +%.0f um, +/-%.2f %% speed",
                      wobble * 3, wobble / 10);
}

} // namespace trevakgui
