// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One instance of our CLAP plug-in, created through our own clap_entry and driven only through the
// CLAP ABI. The LV2 faces (processing, editor, description generator) own one each; what the
// plug-in asks of its host comes back through HostHooks. Main thread unless a method says otherwise.

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>

#include <cstdint>
#include <string>

namespace tlv2 {

// Calls the plug-in makes into its host. The defaults ignore them.
struct HostHooks {
    virtual ~HostHooks() = default;
    virtual void requestFlush() {}                           // any thread
    virtual bool registerTimer(uint32_t, clap_id*) { return false; }
    virtual void unregisterTimer(clap_id) {}
    virtual bool requestResize(uint32_t, uint32_t) { return false; }
};

// The id of the one plug-in our entry offers ("" if the entry does not start).
std::string clapPluginId();

class ClapInstance {
public:
    // Creates and initialises the plug-in; ok() tells whether that worked. hooks must outlive
    // the instance.
    ClapInstance(const char* bundlePath, HostHooks& hooks);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool ok() const { return plugin_ != nullptr; }
    const clap_plugin_t* plugin() const { return plugin_; }
    const clap_plugin_params_t* params() const { return params_; }
    const clap_plugin_state_t* state() const { return state_; }
    const clap_plugin_latency_t* latency() const { return latency_; }
    const clap_plugin_gui_t* gui() const { return gui_; }
    const clap_plugin_timer_support_t* timer() const { return timer_; }
    // An extension beyond the ones above, or null.
    const void* extension(const char* id) const;

    uint32_t paramCount() const;
    bool paramInfo(uint32_t index, clap_param_info_t& info) const;
    double paramValue(clap_id id) const;  // NaN when the plug-in does not answer
    // The plug-in's own display text of a value ("" when it has none).
    std::string valueText(clap_id id, double value) const;

    // Saves the plug-in's state into text; false when it refuses.
    bool saveState(std::string& text) const;
    // Loads state text; false when the plug-in refuses it (its values are then the plug-in's
    // business: ours keeps them as they were).
    bool loadState(const std::string& text) const;

private:
    static HostHooks& hooksOf(const clap_host_t* h);
    static const void* hostExtension(const clap_host_t* h, const char* id);

    clap_host_t host_{};
    HostHooks& hooks_;
    bool entryReady_ = false;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    const clap_plugin_latency_t* latency_ = nullptr;
    const clap_plugin_gui_t* gui_ = nullptr;
    const clap_plugin_timer_support_t* timer_ = nullptr;
};

} // namespace tlv2
