// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The plug-in instance record. Every CLAP callback recovers it from the plug-in object's
// plugin_data pointer. Fields shared between the host's main thread and its audio thread are
// atomics (stored by exchange) or the editor's wait-free event hand-over; the rest belong to the
// audio thread while the instance is active and to the main thread otherwise.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/gui.h"
#include "engine/setting.h"
#include "plugin/clap_api.h"
#include "plugin/editor_events.h"
#include "plugin/meters_ext.h"
#include "plugin/params.h"
#include "plugin/ramp.h"

namespace trevak {
class Core;
}
struct _XDisplay;  // Xlib's Display

struct Plugin {
    // One pending editor edit, waiting to be sent to the host as a CLAP output event.
    using GuiEv = ::GuiEv;

    Plugin(const clap_host_t* host);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    std::atomic<int32_t> inChannels{2};  // input port channel count, 1 or 2
    std::atomic<int32_t> outChannels{2}; // output port channel count, 1 or 2
    clap_plugin_t clap{};                // handed to the host; plugin_data points here
    const clap_host_t* host = nullptr;
    // The host's "clap.params", looked up once in init (null when the host has none): some hosts
    // log every lookup of an extension they lack, and the editor edits often.
    const clap_host_params_t* hostParams = nullptr;
    double sampleRate = 48000;           // Hz, written by activation
    std::unique_ptr<trevak::Core> core;  // the echo engine; only while active
    std::array<std::atomic<double>, kParamCount> params{};  // plain values, index = id
    std::atomic<bool> dirty{true};       // parameters changed since the loop last looked
    std::atomic<bool> resetReq{true};    // clear the drum at the next processed block
    std::atomic<bool> active{false};
    std::atomic<double> cpuLoad{0};      // smoothed share of real time spent processing
    std::atomic<double> eyeLevel{0};     // record level for the magic eye
    std::atomic<double> shownEye{0};     // a level measured by another instance, for this editor
    std::vector<float> monoIn;           // mono mix of the current block
    std::vector<float> monoOut;          // processed block before the copy to the outputs
    int64_t silentSamples = 0;           // host samples since input or output carried signal
    std::atomic<bool> idle{false};       // engine asleep: silent input for long enough
    trevak::Setting cur;                 // the setting last handed to the engine (slewed)
    // Linear output gain and the engine's volts at digital full scale ("Level"), each fading to a
    // new value over a few milliseconds so that an automated jump does not click. The level
    // ramp's value is written into the engine between its samples while it moves.
    Ramp outGain;
    Ramp level{0.2, 0.2};
    std::unique_ptr<trevakgui::Gui> gui; // the editor object; only while it exists
    _XDisplay* display = nullptr;        // the editor's own X connection
    clap_id timerId = CLAP_INVALID_ID;   // host timer driving the editor
    std::recursive_mutex guiMutex;       // guards the editor, main thread only
    EditorEvents guiEvents;              // editor edits waiting for the host
    int32_t gestureParam = -1;           // parameter whose editor gesture is open; main thread
    double guiWidth = 1640, guiHeight = 0;  // editor size in pixels
    std::string statusTail;              // status line from its first " · " on
    std::string status;                  // status line shown by the editor
    int32_t statusTicks = 0;             // timer ticks since status was rewritten
    // The factory preset last chosen in the editor or loaded by the host, -1 = none. The editor's
    // preset field steps on from it while the values are "custom". Main thread.
    int32_t presetChosen = -1;

    // Host samples until the next settings update. Carried across blocks, so that the slew
    // speed and the recompile rate do not depend on the host's block size.
    int64_t chunkLeft = 0;
    uint32_t reportedLatency = 3;        // latency the host was last told about
};

inline Plugin* self(const clap_plugin_t* p) { return static_cast<Plugin*>(p->plugin_data); }

// Descriptor and extension tables, each defined beside the callbacks it holds.
extern const clap_plugin_descriptor_t DESC;
extern const clap_plugin_params_t EXT_PARAMS;
extern const clap_plugin_state_t EXT_STATE;
extern const clap_plugin_audio_ports_t EXT_PORTS;
extern const clap_plugin_configurable_audio_ports_t EXT_CAP;
extern const clap_plugin_latency_t EXT_LATENCY;
extern const clap_plugin_tail_t EXT_TAIL;
extern const clap_plugin_gui_t EXT_GUI;
extern const clap_plugin_timer_support_t EXT_TIMER;
extern const trevak_plugin_meters_t EXT_METERS;
