// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/clap_instance.h"

#include "trevak_version.h"

#include <clap/stream.h>

#include <cmath>
#include <cstring>
#include <mutex>

// Our own CLAP entry, linked into the same module (and kept local there by the version script).
extern "C" const clap_plugin_entry_t clap_entry;

namespace tlv2 {
namespace {

// CLAP wants init once per loaded library and deinit after the last use; several LV2 instances
// (and an editor beside them) share the one entry.
std::mutex& entryMutex() {
    static std::mutex m;
    return m;
}
// Number of current holders of the entry; read and changed only under entryMutex.
int entryUsers = 0;

// Only the first acquirer calls init. A failed init leaves the count at 0, so the next acquire
// tries again. A null path becomes "".
bool acquireEntry(const char* path) {
    std::lock_guard<std::mutex> lock(entryMutex());
    if (entryUsers == 0 && !clap_entry.init(path ? path : "")) return false;
    ++entryUsers;
    return true;
}

// Must pair with a successful acquireEntry; the last release calls deinit.
void releaseEntry() {
    std::lock_guard<std::mutex> lock(entryMutex());
    if (--entryUsers == 0) clap_entry.deinit();
}

// Meaningful only while the entry is held between init and deinit.
const clap_plugin_factory_t* factory() {
    return static_cast<const clap_plugin_factory_t*>(clap_entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
}

void hp_rescan(const clap_host_t*, clap_param_rescan_flags) {}
void hp_clear(const clap_host_t*, clap_id, clap_param_clear_flags) {}

// ctx points back at this struct so writeText can find the target string.
struct StringOut {
    clap_ostream_t stream;
    std::string* text;
};

// Appends everything and reports every byte as written, so the plug-in never sees a short write.
int64_t writeText(const clap_ostream_t* s, const void* data, uint64_t size) {
    auto* out = static_cast<StringOut*>(s->ctx);
    out->text->append(static_cast<const char*>(data), size);
    return static_cast<int64_t>(size);
}

struct StringIn {
    const std::string* text;
    size_t pos;
};

// Copies what is left, at most size. For a 10-byte text at pos 8 with size 4, it copies 2 and pos
// becomes 10; the next call returns 0, marking the end.
int64_t readText(const clap_istream_t* s, void* buffer, uint64_t size) {
    auto* in = static_cast<StringIn*>(s->ctx);
    const size_t n = std::min<size_t>(size, in->text->size() - in->pos);
    std::memcpy(buffer, in->text->data() + in->pos, n);
    in->pos += n;
    return static_cast<int64_t>(n);
}

} // namespace

// Holds the entry only for the lookup; when no instance holds it, this initialises and
// deinitialises it just to read the id.
std::string clapPluginId() {
    // The factory may be asked only between init and deinit of the entry.
    if (!acquireEntry("")) return {};
    const clap_plugin_factory_t* f = factory();
    const clap_plugin_descriptor_t* d = f ? f->get_plugin_descriptor(f, 0) : nullptr;
    std::string id = d && d->id ? d->id : "";
    releaseEntry();
    return id;
}

HostHooks& ClapInstance::hooksOf(const clap_host_t* h) { return *static_cast<HostHooks*>(h->host_data); }

// The tables are static and shared by every instance; each lambda reaches its own instance's hooks
// through host_data.
const void* ClapInstance::hostExtension(const clap_host_t*, const char* id) {
    static const clap_host_params_t PARAMS = {
        hp_rescan, hp_clear, [](const clap_host_t* h) { hooksOf(h).requestFlush(); }};
    // Unregistering always reports success, whatever the hooks did.
    static const clap_host_timer_support_t TIMER = {
        [](const clap_host_t* h, uint32_t ms, clap_id* id) { return hooksOf(h).registerTimer(ms, id); },
        [](const clap_host_t* h, clap_id id) {
            hooksOf(h).unregisterTimer(id);
            return true;
        }};
    // Resize hints and closed are ignored, resize goes to the hooks, and show or hide requests are
    // refused.
    static const clap_host_gui_t GUI = {
        [](const clap_host_t*) {},
        [](const clap_host_t* h, uint32_t w, uint32_t hgt) { return hooksOf(h).requestResize(w, hgt); },
        [](const clap_host_t*) { return false; },
        [](const clap_host_t*) { return false; },
        [](const clap_host_t*, bool) {}};
    if (!id) return nullptr;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &PARAMS;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &TIMER;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &GUI;
    return nullptr;
}

// host_ is fully filled before create_plugin receives it.
ClapInstance::ClapInstance(const char* bundlePath, HostHooks& hooks) : hooks_(hooks) {
    host_.clap_version = CLAP_VERSION;
    host_.host_data = &hooks_;
    host_.name = "Trevak Mirvalde LV2 face";
    host_.vendor = "mossgrove";
    host_.url = "";
    host_.version = TREVAK_VERSION;
    host_.get_extension = hostExtension;
    // Restart, process and main-thread requests: an LV2 host runs and calls us on its own.
    host_.request_restart = [](const clap_host_t*) {};
    host_.request_process = [](const clap_host_t*) {};
    host_.request_callback = [](const clap_host_t*) {};

    // entryReady_ lets the destructor release exactly once. Any later failure leaves plugin_ null,
    // so ok() is false, but the entry stays held until destruction.
    if (!acquireEntry(bundlePath)) return;
    entryReady_ = true;
    const clap_plugin_factory_t* f = factory();
    const clap_plugin_descriptor_t* d = f && f->get_plugin_count(f) > 0 ? f->get_plugin_descriptor(f, 0) : nullptr;
    if (!d) return;
    const clap_plugin_t* p = f->create_plugin(f, &host_, d->id);
    if (!p) return;
    // A plug-in that fails init is destroyed here, because plugin_ stays null and the destructor
    // would skip it.
    if (!p->init(p)) {
        p->destroy(p);
        return;
    }
    // Set before the extension lookups, since extension() returns null while plugin_ is null.
    plugin_ = p;
    params_ = static_cast<const clap_plugin_params_t*>(extension(CLAP_EXT_PARAMS));
    state_ = static_cast<const clap_plugin_state_t*>(extension(CLAP_EXT_STATE));
    latency_ = static_cast<const clap_plugin_latency_t*>(extension(CLAP_EXT_LATENCY));
    gui_ = static_cast<const clap_plugin_gui_t*>(extension(CLAP_EXT_GUI));
    timer_ = static_cast<const clap_plugin_timer_support_t*>(extension(CLAP_EXT_TIMER_SUPPORT));
}

// The plug-in is destroyed before the entry is released, so deinit never precedes destroy.
ClapInstance::~ClapInstance() {
    if (plugin_) plugin_->destroy(plugin_);
    if (entryReady_) releaseEntry();
}

const void* ClapInstance::extension(const char* id) const {
    return plugin_ ? plugin_->get_extension(plugin_, id) : nullptr;
}

uint32_t ClapInstance::paramCount() const { return params_ ? params_->count(plugin_) : 0; }

bool ClapInstance::paramInfo(uint32_t index, clap_param_info_t& info) const {
    return params_ && params_->get_info(plugin_, index, &info);
}

// NaN when there is no params extension or get_value refuses; the 0 start value is never returned
// on failure.
double ClapInstance::paramValue(clap_id id) const {
    double v = 0;
    return params_ && params_->get_value(plugin_, id, &v) ? v : std::nan("");
}

std::string ClapInstance::valueText(clap_id id, double value) const {
    // A zeroed 256-byte buffer, with its size passed so the plug-in bounds its write.
    char text[256] = {0};
    if (!params_ || !params_->value_to_text(plugin_, id, value, text, sizeof text)) return {};
    return text;
}

bool ClapInstance::saveState(std::string& text) const {
    if (!state_) return false;
    // Cleared first so text holds only this save; after a refusal it may keep partial output.
    text.clear();
    StringOut out{{nullptr, writeText}, &text};
    // Set after construction, because ctx must point at out itself.
    out.stream.ctx = &out;
    return state_->save(plugin_, &out.stream);
}

bool ClapInstance::loadState(const std::string& text) const {
    if (!state_) return false;
    StringIn in{&text, 0};
    clap_istream_t stream{&in, readText};
    return state_->load(plugin_, &stream);
}

} // namespace tlv2
