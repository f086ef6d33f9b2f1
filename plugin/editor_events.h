// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The editor's edits on their way to the host. One producer, the editor on the main thread; one
// consumer at a time, whichever thread drains (process on the audio thread, or the parameter
// flush while the host is not processing: the host never runs both at once and orders them).
// Neither side ever waits for the other, and nothing here allocates or frees: the audio thread
// can be handed the edits of a main thread that was descheduled in the middle of one.
//
// Normally every edit goes through a fixed ring, so the host hears every gesture begin, value
// and gesture end in the order the editor made them. Only when the host has left the ring full
// (it did not drain for hundreds of edits) do further edits go to one slot per parameter, which
// keeps what the host must still hear of that parameter: its latest value and whether its
// gesture is open. A drain brings the host to that state after the ring's events, so under
// overflow the intermediate values of a parameter (with the gestures that held only them) merge,
// while a gesture is never left open and the final value always arrives. The editor returns to
// the ring once the drain has taken every slot. Per-parameter slots alone would merge values
// also when nothing overflows; a ring alone would have to drop or wait when full.

#include <array>
#include <atomic>
#include <cstdint>

#include "plugin/params.h"

// One editor event: a value change, or the begin or end of a gesture on a parameter.
struct GuiEv {
    enum : int32_t { Value = 0, Begin = 1, End = 2 };
    int32_t param = 0;
    double value = 0;  // meaningful for Value only
    int32_t kind = Value;
};

class EditorEvents {
public:
    static constexpr uint32_t kRingSize = 512;  // events; a power of two

    // Producer (main thread): posts a sequence of events that belong together (a value edit's
    // begin, value and end), all to the ring or, when they do not fit, all to the slots.
    void post(const GuiEv* events, int count);

    // Consumer: hands every pending event to emit(const GuiEv&), in order, and forgets it.
    template <class Emit>
    void drain(Emit&& emit);

private:
    // Slot word: the head count at which the overflow began (so that a drain takes the slot only
    // after the ring's older events), shifted up, and three flags.
    static constexpr uint64_t kPending = 1, kChanged = 2, kOpen = 4, kFlagBits = 3;

    void toSlots(const GuiEv* events, int count);
    bool slotsEmpty() const;
    template <class Emit>
    void send(const GuiEv& e, Emit& emit);
    template <class Emit>
    void reconcile(int param, uint64_t slot, Emit& emit);

    std::array<GuiEv, kRingSize> ring_{};
    alignas(64) std::atomic<uint64_t> head_{0};  // events ever posted to the ring
    alignas(64) std::atomic<uint64_t> tail_{0};  // events ever taken from it
    std::array<std::atomic<uint64_t>, kParamCount> slots_{};
    std::array<std::atomic<double>, kParamCount> latest_{};  // value of each slot's last edit

    // Producer only.
    bool overflowing_ = false;
    uint64_t overflowFrom_ = 0;
    std::array<bool, kParamCount> editorOpen_{};

    // Consumer only: the gestures open at the host.
    std::array<bool, kParamCount> hostOpen_{};

    static_assert(std::atomic<uint64_t>::is_always_lock_free);
    static_assert(std::atomic<double>::is_always_lock_free);
    static_assert((kRingSize & (kRingSize - 1)) == 0);
};

template <class Emit>
void EditorEvents::send(const GuiEv& e, Emit& emit) {
    if (e.kind == GuiEv::Begin) hostOpen_[e.param] = true;
    if (e.kind == GuiEv::End) hostOpen_[e.param] = false;
    emit(e);
}

// The host is brought to the slot's state: the latest value inside a gesture, and the gesture
// open or closed as the editor left it. The value is read after the slot is taken, so it may be
// one the editor wrote just then and is about to mark; the next drain then sends it again.
template <class Emit>
void EditorEvents::reconcile(int param, uint64_t slot, Emit& emit) {
    const bool open = slot & kOpen;
    if (slot & kChanged) {
        if (!hostOpen_[param]) send({param, 0, GuiEv::Begin}, emit);
        send({param, latest_[param].load(std::memory_order_relaxed), GuiEv::Value}, emit);
    } else if (open && !hostOpen_[param]) {
        send({param, 0, GuiEv::Begin}, emit);
    }
    if (!open && hostOpen_[param]) send({param, 0, GuiEv::End}, emit);
}

template <class Emit>
void EditorEvents::drain(Emit&& emit) {
    const uint64_t head = head_.load(std::memory_order_acquire);
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) send(ring_[tail & (kRingSize - 1)], emit);
    tail_.store(tail, std::memory_order_release);
    for (int p = 0; p < kParamCount; ++p) {
        const uint64_t seen = slots_[p].load(std::memory_order_relaxed);
        // A slot filled after the ring's events this drain has not reached waits for a later one.
        if (!seen || (seen >> kFlagBits) > head) continue;
        reconcile(p, slots_[p].exchange(0, std::memory_order_acquire), emit);
    }
}
