// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/preset_args.h"

#include "tools/render/errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tr {
namespace {

// Lowercases byte by byte with std::tolower. The cast to unsigned char keeps bytes above 127 from
// reaching tolower as negative values, which it does not accept.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Crawls the presets again on every call and returns the first whose lowered name equals the
// lowered request. If two names differ only in case, the earlier one wins. While scanning, it
// gathers every name so the final error can list them all.
th::FoundPreset findPreset(const th::Library& lib, const std::string& name) {
    const th::PresetCrawl crawl = th::crawlPresets(lib);
    if (crawl.presets.empty()) throw RenderError("the plug-in offers no presets");
    std::string names;
    for (const th::FoundPreset& p : crawl.presets) {
        if (lower(p.name) == lower(name)) return p;
        names += (names.empty() ? "" : ", ") + p.name;
    }
    throw RenderError("no preset \"" + name + "\"; the presets are " + names);
}

std::string presetListing(const th::Library& lib) {
    const th::PresetCrawl crawl = th::crawlPresets(lib);
    size_t width = 0;
    // The longest name sets the padding for the name column, so descriptions line up. For names
    // "Hall" and "Plate Big", the width is 9, and "Hall" gets five spaces before the two-space
    // gap. With no presets the result is empty, which listPresets reports as an error.
    for (const th::FoundPreset& p : crawl.presets) width = std::max(width, p.name.size());
    std::string out;
    for (const th::FoundPreset& p : crawl.presets) {
        char line[512];
        std::snprintf(line, sizeof line, "%-*s  %s\n", static_cast<int>(width), p.name.c_str(),
                      p.description.c_str());
        out += line;
    }
    return out;
}

} // namespace tr
