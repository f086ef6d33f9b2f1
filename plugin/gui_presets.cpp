// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's preset field as the shell serves it: which factory preset the values are, and
// stepping to another one as a series of editor edits. Main thread, with guiMutex held.

#include "plugin/gui_callbacks.h"
#include "plugin/plugin.h"
#include "plugin/presets.h"

namespace {

ParamValues currentValues(const Plugin& pl) {
    ParamValues v;
    for (int id = 0; id < kParamCount; ++id) v[id] = pl.params[id].load();
    return v;
}

} // namespace

int shownPreset(const Plugin& pl) {
    const ParamValues now = currentValues(pl);
    if (pl.presetChosen >= 0 && valuesMatchPreset(now, pl.presetChosen)) return pl.presetChosen;
    for (int i = 0; i < presetCount(); ++i)
        if (valuesMatchPreset(now, i)) return i;
    return -1;
}

std::string shownPresetName(const Plugin& pl) {
    const int i = shownPreset(pl);
    return i < 0 ? "custom" : presetAt(i).name;
}

void editorStepPreset(Plugin& pl, int step) {
    const int n = presetCount();
    int from = shownPreset(pl);
    if (from < 0) from = pl.presetChosen;
    // From custom values with nothing chosen yet, "next" is the first preset, "previous" the last.
    const int to = from < 0 ? (step > 0 ? 0 : n - 1) : ((from + step) % n + n) % n;
    pl.presetChosen = to;
    const ParamValues values = presetValues(to);
    for (int id = 0; id < kParamCount; ++id) editorSetValue(pl, id, values[id]);
}
