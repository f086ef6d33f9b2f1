// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/value_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

// GCC 12 with sanitizers at -O1 takes std::regex's own std::function moves for reads of
// uninitialised memory (a false positive inside libstdc++); it is not ours to mend.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace tr {

namespace {

struct Prefix {
    std::string_view symbol;
    double factor;
};
// "µ" twice: the micro sign and the Greek letter, which look alike and are both typed.
constexpr std::array<Prefix, 6> kPrefixes = {
    {{"k", 1e3}, {"", 1}, {"m", 1e-3}, {"u", 1e-6}, {"\u00b5", 1e-6}, {"\u03bc", 1e-6}}};
// Units that take an SI prefix, and units that stand alone.
constexpr std::array<std::string_view, 4> kPrefixable = {"V", "A", "Hz", "s"};
constexpr std::array<std::string_view, 3> kPlain = {"dB", "x", "%"};

// A unit symbol split into its prefix and base, if it is one.
struct Parsed {
    std::string_view base;
    double factor;
};

std::optional<Parsed> parseSymbol(std::string_view s) {
    for (std::string_view plain : kPlain)
        if (s == plain) return Parsed{plain, 1};
    for (const Prefix& p : kPrefixes) {
        if (s.substr(0, p.symbol.size()) != p.symbol) continue;
        const std::string_view rest = s.substr(p.symbol.size());
        for (std::string_view base : kPrefixable)
            if (rest == base) return Parsed{base, p.factor};
    }
    return std::nullopt;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A decimal number with optional sign, fraction and exponent, then optional spaces and a unit.
// No hex, no inf or nan, no comma: only what reads the same in every program and locale.
const std::regex& numberAndUnit() {
    static const std::regex re(R"(([+-]?)((?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)( *)(\S*))");
    return re;
}

std::optional<double> decimal(const std::string& sign, const std::string& digits) {
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
        return std::nullopt;
    return sign == "-" ? -v : v;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

bool isUnitSymbol(const std::string& s) {
    return parseSymbol(s).has_value();
}

std::optional<Unit> unitOfDisplay(const std::string& display) {
    std::smatch m;
    const std::string t = trimmed(display);
    if (!std::regex_match(t, m, numberAndUnit()) || !isUnitSymbol(m[4].str())) return std::nullopt;
    return Unit{m[4].str(), m[3].str()};
}

std::optional<Unit> unitOfName(const std::string& name) {
    const size_t open = name.rfind('(');
    if (open == std::string::npos || name.back() != ')') return std::nullopt;
    const std::string inside = name.substr(open + 1, name.size() - open - 2);
    const std::string word = inside.substr(0, inside.find(' '));
    if (!isUnitSymbol(word)) return std::nullopt;
    return Unit{word, " "};
}

std::optional<double> numberInUnit(const std::string& text, const std::optional<Unit>& unit) {
    std::smatch m;
    const std::string t = trimmed(text);
    if (!std::regex_match(t, m, numberAndUnit())) return std::nullopt;
    const std::optional<double> v = decimal(m[1].str(), m[2].str());
    const std::string typed = m[4].str();
    if (!v || typed.empty()) return v;
    if (!unit) return std::nullopt;
    const std::optional<Parsed> own = parseSymbol(unit->symbol), given = parseSymbol(typed);
    if (!own || !given || own->base != given->base) return std::nullopt;
    return *v * given->factor / own->factor;
}

std::optional<size_t> labelIndex(const std::string& text, const std::vector<std::string>& labels) {
    const std::string t = trimmed(text);
    for (size_t k = 0; k < labels.size(); ++k)
        if (!labels[k].empty() && equalIgnoringCase(t, labels[k])) return k;
    return std::nullopt;
}

std::string unitForms(const Unit& unit) {
    const std::optional<Parsed> own = parseSymbol(unit.symbol);
    std::string others;
    if (own && own->base != "dB" && own->base != "x" && own->base != "%") {
        for (const Prefix& p : kPrefixes) {
            if (p.symbol == "\u03bc") continue; // accepted, but listed once as the micro sign
            const std::string s = std::string(p.symbol) + std::string(own->base);
            if (s != unit.symbol) others += (others.empty() ? "" : ", ") + s;
        }
    }
    return others.empty() ? unit.symbol : unit.symbol + " (or " + others + ")";
}

} // namespace tr
