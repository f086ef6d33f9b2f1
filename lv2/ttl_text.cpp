// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/ttl_text.h"

#include <charconv>

namespace tlv2 {
namespace {

// These prefixes cover every vocabulary used by the manifest, plug-in and preset files.
const char* const PREFIXES = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

} // namespace

const char* ttlPrefixes() {
    return PREFIXES;
}

// Only '"' and '\' are escaped, so He said "hi" becomes "He said \"hi\""; all other characters,
// newlines included, pass through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Fixed notation gives the shortest digits that read back as v, and extreme magnitudes can need
// hundreds of them, hence the large buffer. An integral value such as 5 prints as "5" and gains
// ".0"; 0.25 stays as it is.
std::string number(double v) {
    char text[400];
    const auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    std::string s(text, res.ptr);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

} // namespace tlv2
