// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "host/clap_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace th {

// ---- Library ---------------------------------------------------------------------------------

Library::Library(const std::string& path) {
    // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here instead of in a
    // later call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    // clap_entry is a data symbol, the entry record itself, so the address from dlsym is cast
    // straight to the struct pointer.
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    // Each failure path undoes only what has succeeded so far: dlclose alone before init, and
    // deinit then dlclose once init has returned true.
    if (!entry_) {
        dlclose(handle_);
        throw std::runtime_error(path + " has no clap_entry");
    }
    if (!entry_->init(path.c_str())) {
        dlclose(handle_);
        throw std::runtime_error(path + ": clap_entry.init failed");
    }
    // get_factory returns an untyped pointer for the requested id, cast here to the plug-in
    // factory record.
    factory_ = static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory_) {
        entry_->deinit();
        dlclose(handle_);
        throw std::runtime_error(path + " has no plug-in factory");
    }
}

// deinit runs before dlclose because entry_ points into the library's memory. Any Instance must be
// destroyed before its Library, since the plug-in's function pointers live in the unloaded code.
Library::~Library() {
    entry_->deinit();
    dlclose(handle_);
}

// Factory functions take the factory record itself as their first argument.
uint32_t Library::pluginCount() const { return factory_->get_plugin_count(factory_); }

const clap_plugin_descriptor_t* Library::descriptor(uint32_t index) const {
    return factory_->get_plugin_descriptor(factory_, index);
}

// ---- Host ------------------------------------------------------------------------------------

Host::Host() {
    // host_data = this is how the static callbacks find their Host through of(); with copying
    // deleted and no move declared, the pointer keeps naming this object.
    host_.clap_version = CLAP_VERSION_INIT;
    host_.host_data = this;
    host_.name = "trevak test host";
    host_.vendor = "mossgrove";
    host_.url = "";
    host_.version = "1.0";
    host_.get_extension = getExtension;
    // Captureless lambdas convert to the plain function pointers the C ABI expects. Each counter
    // is bumped under mutex_ because the plug-in may call from any thread.
    host_.request_restart = [](const clap_host_t* h) {
        std::lock_guard<std::mutex> l(of(h).mutex_);
        ++of(h).calls_.requestRestart;
    };
    host_.request_process = [](const clap_host_t* h) {
        std::lock_guard<std::mutex> l(of(h).mutex_);
        ++of(h).calls_.requestProcess;
    };
    host_.request_callback = [](const clap_host_t* h) {
        std::lock_guard<std::mutex> l(of(h).mutex_);
        ++of(h).calls_.requestCallback;
    };
}

// Valid only for clap_host_t records that a Host built, since host_data is cast back without a
// check.
Host& Host::of(const clap_host_t* h) { return *static_cast<Host*>(h->host_data); }

// Returns a copy taken under the lock, so the caller can read it while callbacks keep arriving.
HostCalls Host::calls() const {
    std::lock_guard<std::mutex> l(mutex_);
    return calls_;
}

void Host::clearCalls() {
    std::lock_guard<std::mutex> l(mutex_);
    calls_ = HostCalls{};
}

std::vector<clap_id> Host::liveTimers() const {
    std::lock_guard<std::mutex> l(mutex_);
    return timers_;
}

// These tables are static and shared by every Host; they hold no per-Host state, since each
// callback finds its Host through h.
const void* Host::getExtension(const clap_host_t* h, const char* id) {
    static const clap_host_params_t params = {
        [](const clap_host_t* h, clap_param_rescan_flags flags) {
            std::lock_guard<std::mutex> l(of(h).mutex_);
            of(h).calls_.rescans.push_back(flags);
        },
        [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [](const clap_host_t* h) {
            std::lock_guard<std::mutex> l(of(h).mutex_);
            ++of(h).calls_.requestFlush;
        },
    };
    static const clap_host_timer_support_t timer = {
        [](const clap_host_t* h, uint32_t period, clap_id* id) {
            Host& self = of(h);
            std::lock_guard<std::mutex> l(self.mutex_);
            self.calls_.timerPeriods.push_back(period);
            *id = self.nextTimer_++;
            self.timers_.push_back(*id);
            return true;
        },
        [](const clap_host_t* h, clap_id id) {
            Host& self = of(h);
            std::lock_guard<std::mutex> l(self.mutex_);
            self.calls_.timersUnregistered.push_back(id);
            auto it = std::find(self.timers_.begin(), self.timers_.end(), id);
            if (it == self.timers_.end()) return false;
            self.timers_.erase(it);
            return true;
        },
    };
    static const clap_host_latency_t latency = {[](const clap_host_t* h) {
        std::lock_guard<std::mutex> l(of(h).mutex_);
        ++of(h).calls_.latencyChanged;
    }};

    // The query is logged before the offer checks, so switched-off or unknown extensions still
    // appear; a null id is logged as an empty string.
    Host& self = of(h);
    {
        std::lock_guard<std::mutex> l(self.mutex_);
        self.calls_.extensionQueries.push_back(id ? id : "");
    }
    if (!id) return nullptr;
    // Matches require the exact id string; an offer flag set to false makes the Host answer as if
    // it knew no such extension.
    if (self.offerParams && std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &params;
    if (self.offerTimer && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timer;
    if (self.offerLatency && std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &latency;
    return nullptr;
}

// ---- Event lists -----------------------------------------------------------------------------

InputEvents::InputEvents() {
    list_.ctx = this;
    list_.size = [](const clap_input_events_t* l) {
        return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->events_.size());
    };
    // An index at or past the end yields nullptr instead of reading outside events_.
    list_.get = [](const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
        const auto& ev = static_cast<const InputEvents*>(l->ctx)->events_;
        return i < ev.size() ? reinterpret_cast<const clap_event_header_t*>(ev[i].data()) : nullptr;
    };
}

// Storage is rounded up to whole 8-byte words, so a 13-byte event gets two words (16 bytes) and
// its copy is 8-byte aligned for the plug-in's casts; exactly h->size bytes are copied.
void InputEvents::raw(const void* event) {
    const auto* h = static_cast<const clap_event_header_t*>(event);
    std::vector<uint64_t> storage((h->size + 7) / 8);
    std::memcpy(storage.data(), event, h->size);
    events_.push_back(std::move(storage));
}

void InputEvents::paramValue(clap_id id, double value, uint32_t time) {
    // Value-initialised, so cookie and flags are zero; -1 for note id, port, channel and key is
    // CLAP's wildcard, so the value applies to the parameter as a whole.
    clap_event_param_value_t ev{};
    ev.header = {sizeof ev, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    ev.param_id = id;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    raw(&ev);
}

void InputEvents::gesture(clap_id id, bool begin, uint32_t time) {
    clap_event_param_gesture_t ev{};
    // The header's type field is 16 bits wide, hence the cast of the chosen event constant.
    ev.header = {sizeof ev, time, CLAP_CORE_EVENT_SPACE_ID,
                 static_cast<uint16_t>(begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                             : CLAP_EVENT_PARAM_GESTURE_END),
                 0};
    ev.param_id = id;
    raw(&ev);
}

OutputEvents::OutputEvents() {
    list_.ctx = this;
    // pushes counts every attempt, refused ones included. With acceptLimit 2 and three pushes,
    // pushes is 3, events holds 2 and the third call returns false; acceptLimit 0 refuses
    // everything.
    list_.try_push = [](const clap_output_events_t* l, const clap_event_header_t* h) {
        auto& self = *static_cast<OutputEvents*>(l->ctx);
        ++self.pushes;
        if (self.events.size() >= self.acceptLimit) return false;
        Event e;
        e.space = h->space_id;
        e.type = h->type;
        e.size = h->size;
        e.time = h->time;
        e.flags = h->flags;
        // Only parameter value and gesture events get payload fields copied; other events keep
        // just their header, with param and the rest left at zero.
        if (h->space_id == CLAP_CORE_EVENT_SPACE_ID && h->type == CLAP_EVENT_PARAM_VALUE) {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*>(h);
            e.param = v->param_id;
            e.value = v->value;
            e.noteId = v->note_id;
            e.port = v->port_index;
            e.channel = v->channel;
            e.key = v->key;
            e.cookie = v->cookie;
        } else if (h->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                   (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                    h->type == CLAP_EVENT_PARAM_GESTURE_END)) {
            e.param = reinterpret_cast<const clap_event_param_gesture_t*>(h)->param_id;
        }
        self.events.push_back(e);
        return true;
    };
}

// ---- Audio -----------------------------------------------------------------------------------

Block::Block(uint32_t frames, uint32_t inChannels, uint32_t outChannels, bool doubles)
    : frames_(frames), doubles_(doubles) {
    if (doubles) {
        in64_.assign(inChannels, std::vector<double>(frames));
        out64_.assign(outChannels, std::vector<double>(frames));
        for (auto& c : in64_) inPtr64_.push_back(c.data());
        for (auto& c : out64_) outPtr64_.push_back(c.data());
    } else {
        in32_.assign(inChannels, std::vector<float>(frames));
        out32_.assign(outChannels, std::vector<float>(frames));
        for (auto& c : in32_) inPtr32_.push_back(c.data());
        for (auto& c : out32_) outPtr32_.push_back(c.data());
    }
    inBuf_.channel_count = inChannels;
    outBuf_.channel_count = outChannels;
    // Exactly one of data32 and data64 is non-null, matching the sample format chosen at
    // construction.
    inBuf_.data32 = doubles ? nullptr : inPtr32_.data();
    outBuf_.data32 = doubles ? nullptr : outPtr32_.data();
    inBuf_.data64 = doubles ? inPtr64_.data() : nullptr;
    outBuf_.data64 = doubles ? outPtr64_.data() : nullptr;
}

clap_process_t Block::process(const InputEvents* in, OutputEvents* out, uint32_t n,
                              int64_t steadyTime) {
    clap_process_t p{};
    // An input mask of 0 tells the plug-in that no input channel is constant.
    inBuf_.constant_mask = 0;
    outBuf_.constant_mask = ~0ull;
    p.steady_time = steadyTime;
    // n defaults to UINT32_MAX, so a plain call processes the whole block; asking for 600 frames
    // of a 512-frame block gives 512.
    p.frames_count = std::min(n, frames_);
    p.transport = nullptr;
    p.audio_inputs = &inBuf_;
    p.audio_outputs = &outBuf_;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    // A null event list is passed on as null rather than as an empty list.
    p.in_events = in ? in->clap() : nullptr;
    p.out_events = out ? out->clap() : nullptr;
    return p;
}

// ---- Instance --------------------------------------------------------------------------------

Instance::Instance(const Library& lib, Host& host, const char* pluginId) {
    // If init fails, the plug-in is destroyed before throwing, because the destructor does not run
    // when a constructor throws.
    plugin_ = lib.factory()->create_plugin(lib.factory(), host.clap(), pluginId);
    if (!plugin_) throw std::runtime_error(std::string("create_plugin failed for ") + pluginId);
    if (!plugin_->init(plugin_)) {
        plugin_->destroy(plugin_);
        throw std::runtime_error(std::string("init failed for ") + pluginId);
    }
}

Instance::~Instance() {
    // active_ is true only after a successful activate with no deactivate since, so a failed
    // activation is never deactivated.
    if (active_) plugin_->deactivate(plugin_);
    plugin_->destroy(plugin_);
}

double Instance::value(clap_id id) const {
    double v = 0;
    // Each call fetches the params extension afresh through get_extension.
    if (!params()->get_value(plugin_, id, &v)) throw std::runtime_error("get_value failed");
    return v;
}

std::string Instance::text(clap_id id, double v) const {
    // The zeroed buffer and its 256-byte capacity passed to the plug-in bound the text; the
    // returned string stops at the first NUL.
    char buf[256] = {};
    if (!params()->value_to_text(plugin_, id, v, buf, sizeof buf))
        throw std::runtime_error("value_to_text failed");
    return buf;
}

bool Instance::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
    active_ = plugin_->activate(plugin_, rate, minFrames, maxFrames);
    return active_;
}

void Instance::deactivate() {
    plugin_->deactivate(plugin_);
    active_ = false;
}

clap_process_status Instance::process(const clap_process_t& p) { return plugin_->process(plugin_, &p); }

namespace {

// Shared by both stream directions: text is the target or source, pos the read offset (load only),
// maxChunk the cap per call and failAfter the byte budget before -1.
struct StreamCtx {
    std::string* text;
    size_t pos = 0;
    size_t maxChunk;
    size_t failAfter;
};

} // namespace

bool Instance::save(std::string& text, size_t maxChunk, size_t failAfter) const {
    // Cleared first, so text holds only this call's bytes, including the partial bytes of a failed
    // save.
    text.clear();
    StreamCtx ctx{&text, 0, maxChunk, failAfter};
    clap_ostream_t s{&ctx, [](const clap_ostream_t* s, const void* buf, uint64_t size) -> int64_t {
                         auto& c = *static_cast<StreamCtx*>(s->ctx);
                         if (c.text->size() >= c.failAfter) return -1;
                         // Save measures its budget by text's size. With failAfter 10 and maxChunk
                         // 4, a 12-byte write request is met as 4, 4, then 2 bytes, and the next
                         // call gets -1.
                         const size_t n = std::min<uint64_t>({size, c.maxChunk, c.failAfter - c.text->size()});
                         c.text->append(static_cast<const char*>(buf), n);
                         return static_cast<int64_t>(n);
                     }};
    return state()->save(plugin_, &s);
}

bool Instance::load(const std::string& text, size_t maxChunk, size_t failAfter) {
    std::string copy = text;
    StreamCtx ctx{&copy, 0, maxChunk, failAfter};
    clap_istream_t s{&ctx, [](const clap_istream_t* s, void* buf, uint64_t size) -> int64_t {
                         auto& c = *static_cast<StreamCtx*>(s->ctx);
                         if (c.pos >= c.failAfter) return -1;
                         // At the end of the text this returns 0, the end of stream. A 10-byte
                         // text with maxChunk 4 reads 4, 4, 2, 0; with failAfter 6 it reads 4, 2,
                         // then -1.
                         const size_t n = std::min<uint64_t>(
                             {size, c.maxChunk, c.text->size() - c.pos, c.failAfter - c.pos});
                         std::memcpy(buf, c.text->data() + c.pos, n);
                         c.pos += n;
                         return static_cast<int64_t>(n);
                     }};
    return state()->load(plugin_, &s);
}

} // namespace th
