// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/gui_callbacks.h"

#include <cmath>
#include <cstdio>

#include "plugin/plugin.h"

void requestFlush(const Plugin& pl) {
    if (pl.hostParams && pl.hostParams->request_flush) pl.hostParams->request_flush(pl.host);
}

void editorSetValue(Plugin& pl, int id, double v) {
    // A NaN would make the processing loop rebuild the circuits on every chunk and end up in the
    // saved project; it can come from a pointer mapping at window width 0.
    if (id < 0 || id >= kParamCount || !std::isfinite(v)) return;
    v = clampToRow(id, v);
    if (v == pl.params[id].load()) return;
    pl.params[id].exchange(v);
    pl.dirty.exchange(true);
    if (pl.gestureParam == id) {
        const GuiEv value{id, v, GuiEv::Value};
        pl.guiEvents.post(&value, 1);
    } else {
        const GuiEv edit[3] = {{id, 0, GuiEv::Begin}, {id, v, GuiEv::Value}, {id, 0, GuiEv::End}};
        pl.guiEvents.post(edit, 3);
    }
    requestFlush(pl);
}

void editorGesture(Plugin& pl, int id, bool begin) {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kParamCount)) return;
    if (begin) {
        GuiEv events[2];
        int n = 0;
        if (pl.gestureParam >= 0) events[n++] = {pl.gestureParam, 0, GuiEv::End};
        events[n++] = {id, 0, GuiEv::Begin};
        pl.gestureParam = id;
        pl.guiEvents.post(events, n);
    } else {
        if (id != pl.gestureParam) return;
        pl.gestureParam = -1;
        const GuiEv end{id, 0, GuiEv::End};
        pl.guiEvents.post(&end, 1);
    }
    requestFlush(pl);
}

void bindEditor(Plugin& pl, trevakgui::Gui& g) {
    Plugin* p = &pl;
    g.getValue = [p](int id) {
        return static_cast<unsigned>(id) < static_cast<unsigned>(kParamCount) ? p->params[id].load()
                                                                               : 0.0;
    };
    g.setValue = [p](int id, double v) { editorSetValue(*p, id, v); };
    // No lock: called only from drawing and pumping, with guiMutex held, and status is written
    // only under that mutex.
    g.statusText = [p] { return p->status; };
    g.gesture = [p](int id, bool begin) { editorGesture(*p, id, begin); };
    g.presetName = [p] { return shownPresetName(*p); };
    g.stepPreset = [p](int step) { editorStepPreset(*p, step); };
}

void refreshStatus(Plugin& pl) {
    // Until the host activates the instance it runs at no rate; sampleRate holds only a
    // placeholder (or the rate of an earlier activation).
    char rate[32] = "not active";
    if (pl.active.load()) std::snprintf(rate, sizeof rate, "%.0f Hz", pl.sampleRate);
    char line[160];
    std::snprintf(line, sizeof line, "CPU %.1f %% of one core \u00b7 %s%s", pl.cpuLoad.load() * 100,
                  rate, pl.idle.load() ? " \u00b7 idle (silent input)" : "");
    const std::string text = line;
    const size_t dot = text.find(" \u00b7 ");
    const std::string tail = dot == std::string::npos ? std::string() : text.substr(dot);
    if (++pl.statusTicks > 14 || tail != pl.statusTail || pl.status.empty()) {
        pl.statusTicks = 0;
        pl.statusTail = tail;
        pl.status = text;
    }
}
