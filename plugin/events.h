// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Parameter events in from the host, editor edits out to the host.

#include <cstdint>

#include "plugin/clap_api.h"

struct Plugin;

// Applies every parameter value event of the list (clamped; non-finite values and unknown ids are
// skipped). Audio thread inside process, or main thread through par_flush. A null list does nothing.
void apply_events(Plugin& pl, const clap_input_events_t* in);

// The parameter events of one process call, applied a part at a time as the block proceeds:
// each at the start of the control chunk that holds its time. Events are taken in list order
// (hosts sort them by time); within one chunk the last value for a parameter wins. Audio thread.
class TimedEvents {
public:
    explicit TimedEvents(const clap_input_events_t* in);
    // Applies the events not yet applied whose time (in frames of this block) lies before `end`,
    // stopping at the first that does not.
    void applyBefore(Plugin& pl, int64_t end);
    // Applies every event not yet applied, whatever its time.
    void applyRest(Plugin& pl);

private:
    const clap_input_events_t* in_;
    uint32_t count_ = 0;
    uint32_t next_ = 0;
};

// Drains the editor's events into the host's output list, without waiting for the editor. With a
// null list they are dropped and nothing is sent. A refused push is not retried.
void emit_gui(Plugin& pl, const clap_output_events_t* out);

// The parameter extension's flush: events in, editor edits out; the engine does not run.
void par_flush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out);
