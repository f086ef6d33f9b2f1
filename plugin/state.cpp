// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The state extension: the 25 parameter values as text in the host's project. Main thread.

#include <cstring>
#include <string>

#include "plugin/callbacks.h"
#include "plugin/no_throw.h"
#include "plugin/plugin.h"
#include "plugin/state_text.h"

namespace {

constexpr size_t kMaxStateBytes = 65536;

bool st_save(const clap_plugin_t* p, const clap_ostream_t* stream) {
    if (!stream) return false;
    const Plugin& pl = *self(p);
    std::array<double, kParamCount> values;
    for (int id = 0; id < kParamCount; ++id) values[id] = pl.params[id].load();
    return orFailure(false, [&] {
        const std::string text = formatState(values);
        size_t done = 0;
        while (done < text.size()) {
            const int64_t n = stream->write(stream, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    });
}

// A read error fails the load without touching any parameter: loading half a state would
// silently reset the rest to defaults and call it success.
bool readAll(const clap_istream_t* stream, std::string& text) {
    char piece[256];
    for (;;) {
        const int64_t n = stream->read(stream, piece, sizeof piece);
        if (n == 0) return true;
        if (n < 0) return false;
        text.append(piece, static_cast<size_t>(n));
        if (text.size() > kMaxStateBytes) return false;
    }
}

bool st_load(const clap_plugin_t* p, const clap_istream_t* stream) {
    if (!stream) return false;
    Plugin& pl = *self(p);
    // Memory running out while reading fails the load before any parameter has changed.
    ParsedState parsed;
    const bool read = orFailure(false, [&] {
        std::string text;
        if (!readAll(stream, text)) return false;
        parsed = parseState(text);
        return true;
    });
    // An empty or unreadable blob is a damaged project, not a request to reset every control:
    // refuse it and keep the values the user has. A text with at least one proper line loads as
    // before, unseen ids taking their defaults, so that older projects with fewer lines still load.
    if (!read || parsed.wellFormedLines == 0) return false;
    loadValues(pl, parsed.values);
    return true;
}

} // namespace

// Hosts cache displayed values; CLAP asks a plug-in to say when loading changed them.
void loadValues(Plugin& pl, const ParamValues& values) {
    bool changed = false;
    for (int id = 0; id < kParamCount; ++id) {
        const double v = clampToRow(id, values[id]);
        changed |= pl.params[id].exchange(v) != v;
    }
    pl.dirty.exchange(true);
    if (changed && pl.hostParams && pl.hostParams->rescan)
        pl.hostParams->rescan(pl.host, CLAP_PARAM_RESCAN_VALUES);
}

const clap_plugin_state_t EXT_STATE = {st_save, st_load};
