// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A small CLAP host for tests and tools. It loads a built .clap file with dlopen, finds clap_entry
// and drives the plug-in only through the CLAP ABI, recording every call the plug-in makes back
// into the host. It is not shipped in the plug-in.

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>
#include <clap/stream.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace th {

// The loaded library: dlopen, clap_entry->init on construction; deinit and dlclose on destruction.
class Library {
public:
    explicit Library(const std::string& path);  // throws std::runtime_error with dlerror()'s text
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const clap_plugin_entry_t& entry() const { return *entry_; }
    const clap_plugin_factory_t* factory() const { return factory_; }
    uint32_t pluginCount() const;
    const clap_plugin_descriptor_t* descriptor(uint32_t index) const;

private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_factory_t* factory_ = nullptr;
};

// What the plug-in asked of the host. Calls may arrive from any thread.
struct HostCalls {
    int requestFlush = 0;
    int requestRestart = 0;
    int requestProcess = 0;
    int requestCallback = 0;
    int latencyChanged = 0;
    std::vector<uint32_t> rescans;         // flags of each params rescan
    std::vector<uint32_t> timerPeriods;    // periods of registered timers
    std::vector<clap_id> timersUnregistered;
    std::vector<std::string> extensionQueries;
};

// The host record handed to the plug-in. Which host extensions it offers can be switched off,
// like a host that scans plug-ins without offering anything.
class Host {
public:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const clap_host_t* clap() const { return &host_; }
    HostCalls calls() const;
    void clearCalls();
    std::vector<clap_id> liveTimers() const;

    bool offerParams = true;
    bool offerTimer = true;
    bool offerLatency = true;

private:
    static Host& of(const clap_host_t* h);
    static const void* getExtension(const clap_host_t* h, const char* id);

    clap_host_t host_{};
    mutable std::mutex mutex_;
    HostCalls calls_;
    std::vector<clap_id> timers_;
    clap_id nextTimer_ = 1;
};

// An input event list owned by the host side of a test.
class InputEvents {
public:
    InputEvents();
    void paramValue(clap_id id, double value, uint32_t time = 0);
    void gesture(clap_id id, bool begin, uint32_t time = 0);
    void raw(const void* event);  // copies event->size bytes
    void clear() { events_.clear(); }
    size_t size() const { return events_.size(); }
    const clap_input_events_t* clap() const { return &list_; }

private:
    std::vector<std::vector<uint64_t>> events_;  // 8-byte aligned storage per event
    clap_input_events_t list_{};
};

// An output event list that copies every event pushed to it. It can refuse pushes after a limit.
class OutputEvents {
public:
    struct Event {
        uint16_t space = 0, type = 0;
        uint32_t size = 0, time = 0, flags = 0;
        clap_id param = 0;
        double value = 0;
        int32_t noteId = 0;
        int16_t port = 0, channel = 0, key = 0;
        void* cookie = nullptr;
    };
    OutputEvents();
    std::vector<Event> events;
    size_t acceptLimit = SIZE_MAX;
    size_t pushes = 0;
    const clap_output_events_t* clap() const { return &list_; }

private:
    clap_output_events_t list_{};
};

// Audio for one process call: one input and one output port, float or double buffers.
class Block {
public:
    Block(uint32_t frames, uint32_t inChannels, uint32_t outChannels, bool doubles = false);
    float* in32(uint32_t ch) { return in32_[ch].data(); }
    float* out32(uint32_t ch) { return out32_[ch].data(); }
    double* in64(uint32_t ch) { return in64_[ch].data(); }
    double* out64(uint32_t ch) { return out64_[ch].data(); }
    uint32_t frames() const { return frames_; }
    // The output port's constant_mask after a call. process() sets it to all ones beforehand, so
    // a plug-in that leaves it alone is seen claiming channels it does not have.
    uint64_t outConstantMask() const { return outBuf_.constant_mask; }
    // A process record for the first n frames (n <= frames), with the given event lists.
    clap_process_t process(const InputEvents* in, OutputEvents* out, uint32_t n = UINT32_MAX,
                           int64_t steadyTime = -1);

private:
    uint32_t frames_;
    bool doubles_;
    std::vector<std::vector<float>> in32_, out32_;
    std::vector<std::vector<double>> in64_, out64_;
    std::vector<float*> inPtr32_, outPtr32_;
    std::vector<double*> inPtr64_, outPtr64_;
    clap_audio_buffer_t inBuf_{}, outBuf_{};
};

// One plug-in instance created through the factory; destroyed with it.
class Instance {
public:
    Instance(const Library& lib, Host& host, const char* pluginId);  // throws if create fails
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    template <class T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }
    const clap_plugin_params_t* params() const { return ext<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
    const clap_plugin_state_t* state() const { return ext<clap_plugin_state_t>(CLAP_EXT_STATE); }

    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    bool activate(double rate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    clap_process_status process(const clap_process_t& p);

    // State through streams that move at most maxChunk bytes per call; failAfter makes the stream
    // report an error once that many bytes have moved.
    bool save(std::string& text, size_t maxChunk = SIZE_MAX, size_t failAfter = SIZE_MAX) const;
    bool load(const std::string& text, size_t maxChunk = SIZE_MAX, size_t failAfter = SIZE_MAX);

private:
    const clap_plugin_t* plugin_ = nullptr;
    bool active_ = false;
};

} // namespace th
