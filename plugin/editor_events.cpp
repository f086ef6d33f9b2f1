// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The producer side of the editor's event hand-over. Main thread.

#include "plugin/editor_events.h"

void EditorEvents::post(const GuiEv* events, int count) {
    for (int k = 0; k < count; ++k) {
        const GuiEv& e = events[k];
        if (e.kind == GuiEv::Begin) editorOpen_[e.param] = true;
        if (e.kind == GuiEv::End) editorOpen_[e.param] = false;
    }
    // Back to the ring only once a drain has taken every slot: what follows must reach the host
    // after what the slots hold.
    if (overflowing_ && slotsEmpty()) overflowing_ = false;
    const uint64_t head = head_.load(std::memory_order_relaxed);
    const uint64_t used = head - tail_.load(std::memory_order_acquire);
    if (!overflowing_ && used + static_cast<uint64_t>(count) <= kRingSize) {
        for (int k = 0; k < count; ++k) ring_[(head + k) & (kRingSize - 1)] = events[k];
        head_.store(head + count, std::memory_order_release);
        return;
    }
    if (!overflowing_) {
        overflowing_ = true;
        overflowFrom_ = head;
    }
    toSlots(events, count);
}

// Each event leaves its parameter's slot with the gesture state the editor now has; a value also
// marks it changed. A drain may take a slot between the load and the swap: the loop then starts
// again from the emptied slot.
void EditorEvents::toSlots(const GuiEv* events, int count) {
    for (int k = 0; k < count; ++k) {
        const GuiEv& e = events[k];
        const int p = e.param;
        if (e.kind == GuiEv::Value) latest_[p].store(e.value, std::memory_order_relaxed);
        const uint64_t mark = overflowFrom_ << kFlagBits | kPending |
                              (e.kind == GuiEv::Value ? kChanged : 0) |
                              (editorOpen_[p] ? kOpen : 0);
        uint64_t old = slots_[p].load(std::memory_order_relaxed);
        while (!slots_[p].compare_exchange_weak(
            old, mark | (old & kChanged), std::memory_order_release, std::memory_order_relaxed)) {
        }
    }
}

bool EditorEvents::slotsEmpty() const {
    for (const auto& s : slots_)
        if (s.load(std::memory_order_acquire)) return false;
    return true;
}
