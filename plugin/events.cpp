// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "plugin/events.h"

#include <cmath>
#include <cstdint>

#include "plugin/plugin.h"

namespace {

// Only core-space parameter value events are applied; null headers, other event types, unknown ids
// and NaN or infinite values are skipped. The stored value is clamped to the parameter's row, and
// the dirty flag is set.
void applyOne(Plugin& pl, const clap_event_header_t* h) {
    if (!h || h->space_id != CLAP_CORE_EVENT_SPACE_ID || h->type != CLAP_EVENT_PARAM_VALUE) return;
    const auto* ev = reinterpret_cast<const clap_event_param_value_t*>(h);
    if (ev->param_id >= kParamCount || !std::isfinite(ev->value)) return;
    pl.params[ev->param_id].exchange(clampToRow(static_cast<int>(ev->param_id), ev->value));
    pl.dirty.exchange(true);
}

bool pushParamValue(const clap_output_events_t* out, const GuiEv& e) {
    clap_event_param_value_t ev{};
    // The header fields are size, time 0, core space, type and flags 0. The -1 fields below are
    // CLAP's wildcards, so the value is not tied to a note, port, channel or key.
    ev.header = {sizeof ev, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    ev.param_id = static_cast<clap_id>(e.param);
    ev.cookie = nullptr;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = e.value;
    return out->try_push(out, &ev.header);
}

bool pushGesture(const clap_output_events_t* out, const GuiEv& e, uint16_t type) {
    clap_event_param_gesture_t ev{};
    ev.header = {sizeof ev, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    ev.param_id = static_cast<clap_id>(e.param);
    return out->try_push(out, &ev.header);
}

} // namespace

void apply_events(Plugin& pl, const clap_input_events_t* in) {
    TimedEvents(in).applyRest(pl);
}

// The size is read once. A null list gives a count of 0, so in_ is never dereferenced.
TimedEvents::TimedEvents(const clap_input_events_t* in) : in_(in), count_(in ? in->size(in) : 0) {}

void TimedEvents::applyBefore(Plugin& pl, int64_t end) {
    // next_ persists across calls, so each event is applied at most once. For example, with events
    // at times 0, 64 and 200: applyBefore(pl, 64) applies only the first, applyBefore(pl, 128)
    // applies the second, and applyRest applies the third.
    for (; next_ < count_; ++next_) {
        const clap_event_header_t* h = in_->get(in_, next_);
        // A null header does not stop the scan; applyOne skips it.
        if (h && static_cast<int64_t>(h->time) >= end) return;
        applyOne(pl, h);
    }
}

// Every event time is a 32-bit unsigned value, so it always lies below INT64_MAX.
void TimedEvents::applyRest(Plugin& pl) { applyBefore(pl, INT64_MAX); }

void emit_gui(Plugin& pl, const clap_output_events_t* out) {
    // The null check is inside the callback, so the queue is still emptied when there is no output
    // list.
    pl.guiEvents.drain([out](const GuiEv& e) {
        if (!out) return;
        if (e.kind == GuiEv::Value)
            pushParamValue(out, e);
        else
            pushGesture(out, e,
                        e.kind == GuiEv::Begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                               : CLAP_EVENT_PARAM_GESTURE_END);
    });
}

void par_flush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
    Plugin& pl = *self(p);
    // Host values are applied before the editor's queued edits are sent out.
    apply_events(pl, in);
    emit_gui(pl, out);
}
