// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A small LV2 host on Debian's liblilv: loads the built bundle, instantiates the plug-in with a
// URID map, keeps one float per control port and runs short blocks of silence.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/lv2/lv2_tools.h"

namespace lt {

// Hands out LV2 URIDs from 1 upward, one per distinct URI: id k is stored at uris_[k - 1], so a
// repeated URI gets its first id back. Both feature structs pass `this` as their handle, so the
// map must stay at its address while a plug-in holds them.
class UridMap {
public:
    LV2_URID map(const char* uri) {
        auto it = ids_.find(uri);
        if (it != ids_.end()) return it->second;
        uris_.push_back(uri);
        // The id is the count after the push: the first URI gets 1, the second 2. Zero is never
        // handed out.
        return ids_[uri] = static_cast<LV2_URID>(uris_.size());
    }
    // Zero and any id above the count give nullptr, never a string.
    const char* unmap(LV2_URID id) const { return id && id <= uris_.size() ? uris_[id - 1].c_str() : nullptr; }
    // The lambdas turn the handle back into this object and forward to map and unmap.
    LV2_URID_Map mapFeature{this, [](LV2_URID_Map_Handle h, const char* u) { return static_cast<UridMap*>(h)->map(u); }};
    LV2_URID_Unmap unmapFeature{this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*>(h)->unmap(id); }};

private:
    std::map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_;
};

// Loads only the built bundle into a fresh lilv world and looks up our plug-in by URI. plugin() is
// nullptr when the bundle does not provide it.
class LilvRig {
public:
    LilvRig() : world_(lilv_world_new()) {
        // The trailing slash makes the file URI name the bundle's folder.
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (std::string(kBundle) + "/").c_str());
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world_, kUri);
        plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        lilv_node_free(uri);
    }
    // plugin_ points into the world, so it is not usable once the world is freed.
    ~LilvRig() { lilv_world_free(world_); }

    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    UridMap urids;
    // The two features and the null-terminated list point at this object's own members, so a rig
    // is used in place and not copied.
    const LV2_Feature mapF{LV2_URID__map, &urids.mapFeature};
    const LV2_Feature unmapF{LV2_URID__unmap, &urids.unmapFeature};
    const LV2_Feature* features[3] = {&mapF, &unmapF, nullptr};

private:
    LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
};

// One running instance with its own port values (defaults from the bundle).
class Lv2Instance {
public:
    // Port values start at the bundle's defaults (NaN from lilv means no default, so that port
    // stays 0). The instance runs at 48000 Hz.
    explicit Lv2Instance(LilvRig& rig) : rig_(rig) {
        const LilvPlugin* p = rig.plugin();
        const uint32_t n = lilv_plugin_get_num_ports(p);
        values.assign(n, 0.0f);
        std::vector<float> defaults(n, 0.0f);
        lilv_plugin_get_port_ranges_float(p, nullptr, nullptr, defaults.data());
        for (uint32_t k = 0; k < n; ++k)
            if (!std::isnan(defaults[k])) values[k] = defaults[k];
        instance_ = lilv_plugin_instantiate(p, 48000, rig.features);
        // On failure ok() is false, and the destructor skips deactivate and free.
        if (!instance_) return;
        // Ports are wired by index: 0 and 1 are the inputs, 2 and 3 the outputs, and each later
        // port reads values[k]. values must not be resized afterwards, since the plug-in holds
        // pointers into it.
        for (uint32_t k = 0; k < n; ++k) {
            if (k < 2) lilv_instance_connect_port(instance_, k, in_[k].data());
            else if (k < 4) lilv_instance_connect_port(instance_, k, out_[k - 2].data());
            else lilv_instance_connect_port(instance_, k, &values[k]);
        }
        lilv_instance_activate(instance_);
    }
    ~Lv2Instance() {
        if (!instance_) return;
        lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
    bool ok() const { return instance_ != nullptr; }
    LilvInstance* get() const { return instance_; }
    // Each call processes kFrames (64) frames with whatever values hold at that moment.
    void run() { lilv_instance_run(instance_, kFrames); }
    // One block with the same signal on both inputs; sample(i) gives frame i of the block.
    template <class F>
    void run(F sample) {
        for (uint32_t i = 0; i < kFrames; ++i) in_[0][i] = in_[1][i] = sample(i);
        run();
    }
    static constexpr uint32_t frames() { return kFrames; }

    // The plug-in's state text, straight from its LV2 state interface.
    std::string stateText() {
        const auto* iface = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
        struct Sink {
            LilvRig* rig;
            std::string text;
        } sink{&rig_, {}};
        // Keeps only values typed as an atom String; if several arrive, the last one wins. strnlen
        // cuts at the first NUL within size, so the terminator is not kept.
        auto store = [](LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t type, uint32_t) {
            Sink& s = *static_cast<Sink*>(h);
            if (type == s.rig->urids.map(LV2_ATOM__String)) s.text.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
            return LV2_STATE_SUCCESS;
        };
        // An empty string means either no state interface or a failed save.
        if (!iface || iface->save(lilv_instance_get_handle(instance_), store, &sink, 0, rig_.features) != LV2_STATE_SUCCESS) return {};
        return sink.text;
    }

    // Restores a state text directly through the plug-in's interface.
    LV2_State_Status restoreText(const std::string& text) {
        const auto* iface = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
        struct Source {
            LilvRig* rig;
            const std::string* text;
        } src{&rig_, &text};
        // Whatever key the plug-in asks for, it gets the whole text. The size counts the
        // terminator, so "15=-6" gives 6.
        auto retrieve = [](LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            Source& s = *static_cast<Source*>(h);
            *size = s.text->size() + 1;
            *type = s.rig->urids.map(LV2_ATOM__String);
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return s.text->c_str();
        };
        return iface->restore(lilv_instance_get_handle(instance_), retrieve, &src, 0, rig_.features);
    }

    std::vector<float> values;  // one per port; controls from index 4

private:
    static constexpr uint32_t kFrames = 64;
    LilvRig& rig_;
    LilvInstance* instance_ = nullptr;
    std::vector<float> in_[2] = {std::vector<float>(kFrames, 0.0f), std::vector<float>(kFrames, 0.0f)};
    std::vector<float> out_[2] = {std::vector<float>(kFrames, 0.0f), std::vector<float>(kFrames, 0.0f)};
};

// The 25 values of a state text ("id=value" lines), NaN where a line is missing.
inline std::vector<double> stateValues(const std::string& text) {
    // Lines without '=' are skipped. For "21=200", atoi reads the 21 before the '=' and strtod
    // reads 200. Ids outside 0..24 are dropped, and a repeated id keeps its last value.
    std::vector<double> v(25, std::nan(""));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int id = std::atoi(line.c_str());
        if (id >= 0 && id < 25) v[id] = std::strtod(line.c_str() + eq + 1, nullptr);
    }
    return v;
}

} // namespace lt
