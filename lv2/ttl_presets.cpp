// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The factory presets as LV2 presets: each one loaded into the CLAP plug-in through its
// preset-load extension and written down as the values its parameters then report, so that the
// bundle holds what the plug-in itself loads.

#include "lv2/clap_instance.h"
#include "lv2/ttl.h"
#include "lv2/ttl_text.h"
#include "lv2/uris.h"
#include "plugin/clap_preset_api.h"
#include "plugin/presets.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace tlv2 {
namespace {

// A missing preset-load extension or a refused load throws with the preset's name. After the load,
// each parameter's value is read by id from 0 up to the count.
std::vector<double> loadedValues(const ClapInstance& clap, int preset) {
    const auto* load =
        static_cast<const clap_plugin_preset_load_t*>(clap.extension(CLAP_EXT_PRESET_LOAD));
    if (!load || !load->from_location(clap.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                      presetKey(preset).c_str()))
        throw std::runtime_error(std::string("the plug-in does not load its preset ") +
                                 presetAt(preset).name);
    std::vector<double> values;
    for (uint32_t id = 0; id < clap.paramCount(); ++id) values.push_back(clap.paramValue(id));
    return values;
}

} // namespace

// The preset's key becomes a fragment of the plug-in URI, so each preset URI is unique as long as
// the keys are.
std::string presetUri(const char* clapId, int preset) {
    return pluginUri(clapId) + "#preset-" + presetKey(preset);
}

// Each preset gets a short entry that sends hosts to presetsName. It uses the same presetUri as
// presetsTtl, so both files describe the same resource.
std::string presetManifestTtl(const ClapInstance& clap, const std::string& presetsName) {
    const char* id = clap.plugin()->desc->id;
    std::ostringstream s;
    for (int i = 0; i < presetCount(); ++i)
        s << "\n<" << presetUri(id, i) << ">\n    a pset:Preset ;\n"
          << "    lv2:appliesTo <" << pluginUri(id) << "> ;\n"
          << "    rdfs:seeAlso <" << presetsName << "> .\n";
    return s.str();
}

// Presets are loaded one after another into the same instance, and each one's values are read
// straight after its own load.
std::string presetsTtl(const ClapInstance& clap) {
    const char* id = clap.plugin()->desc->id;
    std::ostringstream s;
    s << ttlPrefixes();
    for (int i = 0; i < presetCount(); ++i) {
        const std::vector<double> values = loadedValues(clap, i);
        s << "<" << presetUri(id, i) << ">\n    a pset:Preset ;\n"
          << "    lv2:appliesTo <" << pluginUri(id) << "> ;\n"
          << "    rdfs:label " << quoted(presetAt(i).name) << " ;\n"
          << "    rdfs:comment " << quoted(presetAt(i).description) << " ;\n    lv2:port ";
        for (uint32_t k = 0; k < values.size(); ++k) {
            clap_param_info_t info{};
            if (!clap.paramInfo(k, info))
                throw std::runtime_error("the plug-in does not describe a parameter");
            // The symbol comes from the same symbolOf as the control ports, so each value names
            // its port. Only entries after the first take a leading comma.
            s << (k ? " , " : "") << "[\n        lv2:symbol " << quoted(symbolOf(info.name))
              << " ;\n        pset:value " << number(values[k]) << "\n    ]";
        }
        s << " .\n\n";
    }
    return s.str();
}

} // namespace tlv2
