// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/state_text.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtol(s, nullptr, 10) confined to the line; saturates like strtol.
long readKey(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && isSpace(s[k])) ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    long value = 0;
    for (; k < s.size() && isDigit(s[k]); ++k) {
        const int d = s[k] - '0';
        if (value > (LONG_MAX - d) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}

// strtod(s, nullptr) in the C locale, confined to the line: leading blanks, a sign, then a decimal
// or hexadecimal number, an infinity or a NaN; no number reads as 0.
double readValue(std::string_view s) {
    size_t k = 0;
    while (k < s.size() && isSpace(s[k])) ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    const char* first = s.data() + k;
    const char* last = s.data() + s.size();
    double v = 0;
    if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        if (std::from_chars(first + 2, last, v, std::chars_format::hex).ec != std::errc()) v = 0;
    } else if (std::from_chars(first, last, v, std::chars_format::general).ec != std::errc()) {
        v = 0;
    }
    return negative ? -v : v;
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
        const long id = readKey(line.substr(0, eq));
        const double v = readValue(line.substr(eq + 1));
        if (id < 0 || id >= kParamCount || !std::isfinite(v)) continue;
        out.values[id] = clampToRow(static_cast<int>(id), v);
        seen[id] = true;
    }
    for (int id = 0; id < kParamCount; ++id)
        if (!seen[id]) out.values[id] = PD[id].def;
    return out;
}
