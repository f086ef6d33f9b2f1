// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The LV2 editor instance: a CLAP instance of our plug-in that is never activated, used for its
// editor only. Its parameters follow the host's port events; its editor's edits and gestures,
// which the plug-in reports as CLAP output events, become port writes and touches. Nothing else
// passes between this editor and the processing instance, which may live in another process.
// Main thread (the host's UI thread).

#include <lv2/ui/ui.h>

#include <cstdint>
#include <vector>

#include "lv2/clap_instance.h"
#include "plugin/meters_ext.h"
#include "lv2/ui_x11.h"

namespace tlv2 {

struct Ui : HostHooks {
    Ui(const char* bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller,
       const LV2_Feature* const* features);
    ~Ui() override;

    // Opens the editor inside parent; false when it cannot.
    bool open(unsigned long parent);
    void portEvent(uint32_t port, float value);
    // One tick of the host's idle loop: the editor's timer, its edits, the host's resizes.
    void idle();
    void hostResized(int w, int h);

    void requestFlush() override { flushWanted = true; }
    bool registerTimer(uint32_t, clap_id* id) override;
    void unregisterTimer(clap_id) override { timerId = CLAP_INVALID_ID; }
    bool requestResize(uint32_t w, uint32_t h) override;

    ClapInstance clap;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Resize* hostResize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const trevak_plugin_meters_t* meters = nullptr;
    uint32_t nParams = 0;
    std::vector<clap_id> paramIds;
    XWatch x;
    unsigned long child = 0;  // the editor's window, the widget we hand the host
    int width = 0, height = 0;
    clap_id timerId = CLAP_INVALID_ID;
    bool flushWanted = false;
    bool guiCreated = false;

private:
    void sendToPlugin(uint32_t paramIndex, double value);
    void flushEditorEdits();
    int portOfParam(clap_id id) const;
};

} // namespace tlv2
