// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The LV2 UI descriptor: an X11 UI embedded in the host's window (ui:parent), ticked by the host's
// idle calls, resizable both ways (ui:resize).

#include <cstring>
#include <memory>

#include "lv2/features.h"
#include "lv2/ui.h"
#include "lv2/uris.h"
#include "plugin/no_throw.h"

namespace tlv2 {
namespace {

// Refuses before building anything when the parent, write, widget or URI is missing. The
// unique_ptr deletes the Ui on any early return or exception, and ownership passes to the host
// only on success.
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const void* parent = feature(features, LV2_UI__parent);
    if (!parent || !write || !widget || !pluginUri) return nullptr;
    return orFailure<LV2UI_Handle>(nullptr, [&]() -> LV2UI_Handle {
        if (std::strcmp(pluginUri, ourPluginUri()) != 0) return nullptr;
        auto ui = std::make_unique<Ui>(bundlePath, write, controller, features);
        // The parent feature's data is the host's X window id carried in a pointer.
        if (!ui->clap.ok() || !ui->open(reinterpret_cast<unsigned long>(parent))) return nullptr;
        *widget = reinterpret_cast<LV2UI_Widget>(ui->child);
        return ui.release();
    });
}

// Deleting runs ~Ui, which destroys the editor if it was created.
void cleanup(LV2UI_Handle h) { delete static_cast<Ui*>(h); }

// Only 4-byte float control values (format 0) are forwarded; other formats are ignored.
void port_event(LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float) || !buffer) return;  // control values only
    orNothing([&] { static_cast<Ui*>(h)->portEvent(port, *static_cast<const float*>(buffer)); });
}

// Returning 0 tells the host to keep the editor open.
int idle(LV2UI_Handle h) {
    orNothing([h] { static_cast<Ui*>(h)->idle(); });
    return 0;
}

// The handle is treated as the Ui instance, which is why RESIZE carries no handle of its own.
int resize(LV2UI_Feature_Handle h, int w, int hgt) {
    orNothing([=] { static_cast<Ui*>(h)->hostResized(w, hgt); });
    return 0;
}

// Static tables, so the pointers returned by extension_data stay valid for the whole life of the
// library.
const LV2UI_Idle_Interface IDLE = {idle};
const LV2UI_Resize RESIZE = {nullptr, resize};

// Only the idle and resize interfaces are offered; any other URI gives null.
const void* extension_data(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &IDLE;
    if (std::strcmp(uri, LV2_UI__resize) == 0) return &RESIZE;
    return nullptr;
}

} // namespace
} // namespace tlv2

// There is one editor, at index 0; the descriptor is built on the first call and reused after
// that.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    if (index != 0) return nullptr;
    return orFailure<const LV2UI_Descriptor*>(nullptr, [] {
        static const LV2UI_Descriptor DESCRIPTOR = {tlv2::ourUiUri(), tlv2::instantiate,
                                                    tlv2::cleanup, tlv2::port_event,
                                                    tlv2::extension_data};
        return &DESCRIPTOR;
    });
}
