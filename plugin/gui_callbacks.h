// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The editor's four callbacks bound to an instance, and the status line the timer keeps fresh.
// Main thread only.

#include <string>

struct Plugin;
namespace trevakgui {
struct Gui;
}

// Asks the host to call flush (or process) soon, so that queued edits reach it; nothing when the
// host offers no "clap.params".
void requestFlush(const Plugin& pl);

// Binds getValue, setValue, statusText and gesture of g to the instance.
void bindEditor(Plugin& pl, trevakgui::Gui& g);

// Rewrites the status line from the CPU load, the sample rate ("not active" while inactive) and
// the idle flag: the CPU figure at most every 15 ticks, a change of rate, activity or idle state
// at once. Called with guiMutex held.
void refreshStatus(Plugin& pl);

// Edits a parameter as the editor does: clamped, unchanged values dropped, queued for the host as
// a self-contained gesture unless that parameter's gesture is open. Non-finite values are ignored.
void editorSetValue(Plugin& pl, int id, double v);

// Begins or ends the editor's host gesture on a parameter; at most one is open at a time.
void editorGesture(Plugin& pl, int id, bool begin);

// The preset the values are: the one last chosen if they still are its values, else the first
// preset whose values they are; -1 when they are no preset's ("custom").
int shownPreset(const Plugin& pl);
// Its name, or "custom".
std::string shownPresetName(const Plugin& pl);

// Moves the editor's preset field by step presets (wrapping around the list) from the preset
// shown, or from the one last chosen when the values are custom. Every value that changes goes to
// the host as an editor edit, in its own begin/value/end gesture, so that the host's undo and
// automation see the change.
void editorStepPreset(Plugin& pl, int step);
