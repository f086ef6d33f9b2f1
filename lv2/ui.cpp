// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/features.h"
#include "lv2/ui.h"

#include <cmath>
#include <cstring>

#include "lv2/ports.h"

namespace tlv2 {
namespace {

// Wraps a single parameter event so that an input list's ctx can point at it.
struct OneEvent {
    clap_event_param_value_t ev;
};

// The list reports one event only when ctx is set, and hands out its header only for index 0.
uint32_t one_size(const clap_input_events_t* l) { return l->ctx ? 1 : 0; }
const clap_event_header_t* one_get(const clap_input_events_t* l, uint32_t i) {
    return i == 0 && l->ctx ? &static_cast<OneEvent*>(l->ctx)->ev.header : nullptr;
}
// An empty input list, for flushes that only collect the plug-in's output.
uint32_t none_size(const clap_input_events_t*) { return 0; }
const clap_event_header_t* none_get(const clap_input_events_t*, uint32_t) { return nullptr; }

} // namespace

// The instance gets *this as its hooks, so the plug-in's flush, timer and resize requests land in
// this Ui. Features are read before the ok check. paramIds keeps port order, with CLAP_INVALID_ID
// where a parameter is not described.
Ui::Ui(const char* bundlePath, LV2UI_Write_Function w, LV2UI_Controller c,
       const LV2_Feature* const* features)
    : clap(bundlePath, *this), write(w), controller(c) {
    hostResize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
    touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch));
    if (!clap.ok()) return;
    meters = static_cast<const trevak_plugin_meters_t*>(clap.extension(TREVAK_EXT_METERS));
    nParams = clap.paramCount();
    for (uint32_t k = 0; k < nParams; ++k) {
        clap_param_info_t info{};
        paramIds.push_back(clap.paramInfo(k, info) ? info.id : CLAP_INVALID_ID);
    }
}

// The editor is destroyed only after a successful create, even when a later step of open failed.
Ui::~Ui() {
    if (guiCreated) clap.gui()->destroy(clap.plugin());
}

// Order matters: create, read the size, snapshot the parent's children, then set_parent and show,
// so newChild can find the window that appeared and hand it to the host. open returns false when
// no new child is found.
bool Ui::open(unsigned long parent) {
    const clap_plugin_gui_t* gui = clap.gui();
    const clap_plugin_t* p = clap.plugin();
    if (!gui || !x.ok() || !parent || !gui->create(p, CLAP_WINDOW_API_X11, false)) return false;
    guiCreated = true;
    uint32_t w = 0, h = 0;
    gui->get_size(p, &w, &h);
    const std::vector<unsigned long> before = x.children(parent);
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    if (!gui->set_parent(p, &window) || !gui->show(p)) return false;
    child = x.newChild(parent, before);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (hostResize) hostResize->ui_resize(hostResize->handle, width, height);
    return child != 0;
}

// Linear search over the parameter list, returning 4 + index; an id not in the list gives -1.
int Ui::portOfParam(clap_id id) const {
    for (uint32_t k = 0; k < nParams; ++k)
        if (paramIds[k] == id) return static_cast<int>(controlPort(k));
    return -1;
}

// The period is ignored and the id is always 1; idle() fires the timer on every host tick.
bool Ui::registerTimer(uint32_t, clap_id* id) {
    // The host's idle calls stand in for the timer; there is one editor, so one timer.
    if (!id) return false;
    timerId = *id = 1;
    return true;
}

// The LV2 ui_resize call returns 0 on success; without the resize feature the request fails.
bool Ui::requestResize(uint32_t w, uint32_t h) {
    return hostResize && hostResize->ui_resize(hostResize->handle, static_cast<int>(w), static_cast<int>(h)) == 0;
}

// A single value event at time 0 goes in through params flush, because this instance is never
// activated. Whatever the plug-in emits in reply is dropped.
void Ui::sendToPlugin(uint32_t k, double value) {
    OneEvent one{};
    one.ev.header = {sizeof one.ev, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    one.ev.param_id = paramIds[k];
    one.ev.note_id = -1;
    one.ev.port_index = -1;
    one.ev.channel = -1;
    one.ev.key = -1;
    one.ev.value = value;
    const clap_input_events_t in{&one, one_size, one_get};
    const clap_output_events_t out{this, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
    clap.params()->flush(clap.plugin(), &in, &out);
}

// Control ports map back to parameter indexes, so port 6 is parameter 2. The audio ports and the
// latency port fall outside both branches.
void Ui::portEvent(uint32_t port, float value) {
    if (port >= kFirstControl && port < latencyPort(nParams)) {
        sendToPlugin(port - kFirstControl, value);
    } else if (port == eyePort(nParams) && meters) {
        meters->show_eye_level(clap.plugin(), value);
    }
}

// The editor's edits wait in the plug-in until a flush; each comes out as a CLAP event.
void Ui::flushEditorEdits() {
    // The flag is cleared before flushing, so a request made during the flush causes another flush
    // on the next idle tick.
    flushWanted = false;
    const clap_input_events_t in{nullptr, none_size, none_get};
    const clap_output_events_t out{this, [](const clap_output_events_t* list, const clap_event_header_t* e) {
        Ui& ui = *static_cast<Ui*>(list->ctx);
        // Events outside the core space are ignored.
        if (e->space_id != CLAP_CORE_EVENT_SPACE_ID) return true;
        if (e->type == CLAP_EVENT_PARAM_VALUE) {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
            const int port = ui.portOfParam(v->param_id);
            const float value = static_cast<float>(v->value);
            // The value is written as a float control value (format 0); edits to ids with no port
            // are dropped.
            if (port >= 0) ui.write(ui.controller, static_cast<uint32_t>(port), sizeof value, 0, &value);
        } else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END) {
            const auto* g = reinterpret_cast<const clap_event_param_gesture_t*>(e);
            const int port = ui.portOfParam(g->param_id);
            // Gesture begin touches the port with true and end with false; both are skipped when
            // the host gives no touch feature.
            if (port >= 0 && ui.touch)
                ui.touch->touch(ui.touch->handle, static_cast<uint32_t>(port), e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN);
        }
        return true;
    }};
    clap.params()->flush(clap.plugin(), &in, &out);
}

// Each tick first follows host resizes, then runs the editor's timer, then forwards its pending
// edits.
void Ui::idle() {
    if (!guiCreated) return;
    int w = 0, h = 0;
    // The child window's X size is polled and compared with the last known size to detect a resize
    // made by the host.
    if (child && x.size(child, w, h) && (w != width || h != height)) hostResized(w, h);
    if (timerId != CLAP_INVALID_ID && clap.timer()) clap.timer()->on_timer(clap.plugin(), timerId);
    if (flushWanted) flushEditorEdits();
}

// Sizes of zero or less are ignored. Storing the new size stops idle from reporting the same
// change again.
void Ui::hostResized(int w, int h) {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    clap.gui()->set_size(clap.plugin(), static_cast<uint32_t>(w), static_cast<uint32_t>(h));
}

} // namespace tlv2
