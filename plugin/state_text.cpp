// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/state_text.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool onlyBlanks(std::string_view s) {
    for (char c : s)
        if (!isSpace(c)) return false;
    return true;
}

// A number read from one side of a line, and whether that side held exactly one number and
// blanks: what a line written by a program looks like, as opposed to text that merely starts
// with something readable.
template <class T>
struct Reading {
    T value = 0;
    bool whole = false;
};

// strtol(s, nullptr, 10) confined to the line; saturates like strtol.
Reading<long> readKey(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && isSpace(s[k])) ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    const size_t digits = k;
    long value = 0;
    bool saturated = false;
    for (; k < s.size() && isDigit(s[k]); ++k) {
        const int d = s[k] - '0';
        if (value > (LONG_MAX - d) / 10) saturated = true;
        if (!saturated) value = value * 10 + d;
    }
    if (saturated) value = LONG_MAX;
    return {negative ? (saturated ? LONG_MIN : -value) : value,
            k > digits && onlyBlanks(s.substr(k))};
}

// strtod(s, nullptr) in the C locale, confined to the line: leading blanks, a sign, then a decimal
// or hexadecimal number, an infinity or a NaN; no number reads as 0. A number beyond the range of
// double also reads as 0 and does not count as a whole number.
Reading<double> readValue(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && isSpace(s[k])) ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    const char* first = s.data() + k;
    const char* last = s.data() + s.size();
    const bool hex = last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    const char* digits = hex ? first + 2 : first;
    double v = 0;
    const auto r = std::from_chars(digits, last, v, hex ? std::chars_format::hex
                                                        : std::chars_format::general);
    if (r.ec != std::errc()) v = 0;
    // from_chars takes a minus sign of its own, which strtod would not accept after ours or
    // after "0x".
    const bool secondSign = digits < last && (*digits == '-' || *digits == '+');
    const bool whole = r.ec == std::errc() && !secondSign && std::isfinite(v) &&
                       onlyBlanks(std::string_view(r.ptr, static_cast<size_t>(last - r.ptr)));
    return {negative ? -v : v, whole};
}

} // namespace

std::string formatState(const std::array<double, kParamCount>& values) {
    std::string text;
    char line[64];
    for (int id = 0; id < kParamCount; ++id) {
        char* p = std::to_chars(line, line + sizeof line, id).ptr;
        *p++ = '=';
        p = std::to_chars(p, line + sizeof line - 1, values[id], std::chars_format::general, 17).ptr;
        *p++ = '\n';
        text.append(line, p);
    }
    return text;
}

ParsedState parseState(std::string_view text) {
    ParsedState out;
    bool seen[kParamCount] = {};
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const Reading<long> key = readKey(line.substr(0, eq));
        const Reading<double> value = readValue(line.substr(eq + 1));
        const long id = key.value;
        const double v = value.value;
        if (id < 0 || id >= kParamCount || !std::isfinite(v)) continue;
        out.values[id] = clampToRow(static_cast<int>(id), v);
        seen[id] = true;
        if (key.whole && value.whole) ++out.wellFormedLines;
    }
    for (int id = 0; id < kParamCount; ++id)
        if (!seen[id]) out.values[id] = PD[id].def;
    return out;
}
