// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/ttl.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

#include "lv2/clap_instance.h"
#include "lv2/ttl_text.h"
#include "lv2/ports.h"
#include "lv2/uris.h"
#include "trevak_version.h"

namespace tlv2 {
namespace {

// The unit symbol a display text carries after its number ("200 mV" -> "mV"), or "".
std::string unitSymbol(const std::string& text) {
    // strtod reads the leading number and leaves end just past it, so "200 mV" leaves " mV" and
    // the spaces are then stripped. A text with no leading number leaves end at its start, so the
    // whole text comes back, minus any leading spaces.
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    std::string rest = end ? end : "";
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    return rest;
}

// A unit of the LV2 units vocabulary where there is one, otherwise a unit of our own.
std::string unitTtl(const std::string& symbol) {
    // Only ms, dB and Hz map to the standard units vocabulary. Any other symbol becomes an inline
    // unit with its own label, symbol and render format. "x" renders with two decimals, so 1.5
    // shows as "1.50x", and "mV" renders as "%f mV".
    if (symbol == "ms") return "units:ms";
    if (symbol == "dB") return "units:db";
    if (symbol == "Hz") return "units:hz";
    return "[\n            a units:Unit ;\n            rdfs:label " + quoted(symbol) +
           " ;\n            units:symbol " + quoted(symbol) + " ;\n            units:render " +
           quoted(symbol == "x" ? "%.2fx" : "%f " + symbol) + "\n        ]";
}

// The unit of a parameter: what its value text says, or the "(ms ...)" of its name.
std::string unitOf(const ClapInstance& clap, const clap_param_info_t& info) {
    // The text the plug-in shows for its default value supplies the symbol. A name containing
    // "(ms" still yields ms when that text carries no unit, as in "Delay (ms)".
    std::string symbol = unitSymbol(clap.valueText(info.id, info.default_value));
    if (symbol.empty() && std::string(info.name).find("(ms") != std::string::npos) symbol = "ms";
    return symbol.empty() ? "" : unitTtl(symbol);
}

// Stepped parameters spanning less than 64 count as switches. A stepped range of 0..7 is a switch;
// a stepped range of 0..100 stays a plain control and may get a unit.
bool isSwitch(const clap_param_info_t& info) {
    return (info.flags & CLAP_PARAM_IS_STEPPED) && info.max_value - info.min_value < 64;
}

// Off/On switches are toggles; other labelled switches list their labels as scale points.
std::string switchProperties(const ClapInstance& clap, const clap_param_info_t& info) {
    // Only a 0..1 range whose texts are exactly "Off" and "On" becomes a toggle. Any other switch
    // gets one scale point per integer from lo to hi, labelled with the plug-in's own value text,
    // so 0..2 gives three points.
    const long lo = std::lround(info.min_value), hi = std::lround(info.max_value);
    if (lo == 0 && hi == 1 && clap.valueText(info.id, 0) == "Off" && clap.valueText(info.id, 1) == "On")
        return "        lv2:portProperty lv2:toggled ;\n";
    std::string s = "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
    for (long v = lo; v <= hi; ++v)
        s += "        lv2:scalePoint [ rdfs:label " + quoted(clap.valueText(info.id, v)) +
             " ; rdf:value " + number(v) + " ] ;\n";
    return s;
}

// index is the parameter's position in the plug-in's list, not its CLAP id, and its port is
// kFirstControl + index; parameter 0 lands on port 4.
std::string controlPortTtl(const ClapInstance& clap, const clap_param_info_t& info, uint32_t index) {
    std::ostringstream s;
    s << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << controlPort(index) << " ;\n"
      << "        lv2:symbol " << quoted(symbolOf(info.name)) << " ;\n"
      << "        lv2:name " << quoted(info.name) << " ;\n"
      << "        lv2:default " << number(info.default_value) << " ;\n"
      << "        lv2:minimum " << number(info.min_value) << " ;\n"
      << "        lv2:maximum " << number(info.max_value) << " ;\n";
    // Switches never get a unit; only continuous controls ask for one.
    const std::string unit = isSwitch(info) ? "" : unitOf(clap, info);
    if (isSwitch(info)) s << switchProperties(clap, info);
    if (!unit.empty()) s << "        units:unit " << unit << " ;\n";
    s << "    ]";
    return s.str();
}

// The index comes from AudioPort, so these four ports stay at 0..3 as ports.h lays them out.
std::string audioPortTtl(uint32_t index, bool input, const char* symbol, const char* name) {
    std::ostringstream s;
    s << "[\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
      << "        lv2:index " << index << " ;\n        lv2:symbol " << quoted(symbol)
      << " ;\n        lv2:name " << quoted(name) << " ;\n    ]";
    return s.str();
}

// The two output controls follow the parameters: with 10 parameters, latency is port 14 and the
// magic eye port 15. reportsLatency plus the frame unit let hosts read the plug-in's delay in
// samples.
std::string outputPortsTtl(uint32_t nParams) {
    std::ostringstream s;
    s << "[\n        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << latencyPort(nParams) << " ;\n"
      << "        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
      << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
      << "        units:unit units:frame ;\n    ] , [\n"
      << "        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << eyePort(nParams) << " ;\n"
      << "        lv2:symbol \"magic_eye\" ;\n        lv2:name \"Magic eye (record level)\" ;\n"
      << "        lv2:minimum 0.0 ;\n        lv2:maximum 2.0 ;\n    ]";
    return s.str();
}

// ui:parent and the idle interface are required here because instantiate refuses to start without
// a parent. portNotification asks hosts to send the magic_eye value as a float to the editor,
// where portEvent passes it to the meters.
std::string uiTtl(const std::string& plugin, const std::string& ui) {
    return "<" + ui + ">\n    a ui:X11UI ;\n"
           "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n"
           "    lv2:optionalFeature ui:resize , ui:touch ;\n"
           "    lv2:extensionData ui:idleInterface , ui:resize ;\n"
           "    ui:portNotification [\n        ui:plugin <" + plugin + "> ;\n"
           "        lv2:symbol \"magic_eye\" ;\n        ui:protocol ui:floatProtocol\n    ] .\n";
}

// The block ends in " ;", not " .", so pluginTtl can continue the same subject with its lv2:port
// list.
std::string descriptorTtl(const clap_plugin_descriptor_t& desc, const std::string& uri) {
    std::ostringstream s;
    s << "<" << uri << ">\n    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n"
      << "    doap:name " << quoted(desc.name) << " ;\n"
      << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
      << "    doap:maintainer [ foaf:name " << quoted(desc.vendor) << " ] ;\n"
      << "    rdfs:comment " << quoted(desc.description) << " ;\n";
    // The project's minor and patch numbers (packaging/version.cmake): 1.6 is minor 6, micro 0.
    s << "    lv2:minorVersion " << TREVAK_VERSION_MINOR << " ;\n    lv2:microVersion "
      << TREVAK_VERSION_PATCH << " ;\n"
      << "    lv2:optionalFeature urid:map , opts:options ;\n"
      << "    opts:supportedOption bufsz:maxBlockLength ;\n"
      << "    lv2:extensionData state:interface ;\n"
      << "    ui:ui <" << uiUri(desc.id) << "> ;\n";
    return s.str();
}

// Dereferences the plug-in's descriptor pointer, so the instance must have started.
const clap_plugin_descriptor_t& descriptorOf(const ClapInstance& clap) { return *clap.plugin()->desc; }

} // namespace

// "Delay time (ms)" keeps "Delay time ", becomes "delay_time_" and loses the trailing "_", giving
// "delay_time". Runs of other characters collapse to one "_" and leading ones are dropped. An
// empty or digit-led result gets "p_", so "2nd" gives "p_2nd" and "(x)" gives "p_".
std::string symbolOf(const std::string& name) {
    std::string s;
    for (char c : name.substr(0, name.find('('))) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!s.empty() && s.back() != '_')
            s += '_';
    }
    while (!s.empty() && s.back() == '_') s.pop_back();
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) s = "p_" + s;
    return s;
}

// Hosts read the manifest first; both the plug-in and its editor point to the same binary and to
// dataName through seeAlso, where pluginTtl's full description goes.
std::string manifestTtl(const ClapInstance& clap, const std::string& binaryName,
                        const std::string& dataName) {
    const clap_plugin_descriptor_t& desc = descriptorOf(clap);
    std::ostringstream s;
    s << ttlPrefixes() << "<" << pluginUri(desc.id) << ">\n    a lv2:Plugin ;\n"
      << "    lv2:binary <" << binaryName << "> ;\n    rdfs:seeAlso <" << dataName << "> .\n\n"
      << "<" << uiUri(desc.id) << ">\n    a ui:X11UI ;\n"
      << "    lv2:binary <" << binaryName << "> ;\n    rdfs:seeAlso <" << dataName << "> .\n";
    return s.str();
}

// Ports are written in index order: four audio ports, then n controls, then the two outputs, as
// objects of one "lv2:port" separated by commas.
std::string pluginTtl(const ClapInstance& clap) {
    const clap_plugin_descriptor_t& desc = descriptorOf(clap);
    const std::string uri = pluginUri(desc.id);
    const uint32_t n = clap.paramCount();
    std::ostringstream s;
    s << ttlPrefixes() << descriptorTtl(desc, uri) << "    lv2:port "
      << audioPortTtl(kInL, true, "in_l", "Input L") << " , "
      << audioPortTtl(kInR, true, "in_r", "Input R") << " , "
      << audioPortTtl(kOutL, false, "out_l", "Output L") << " , "
      << audioPortTtl(kOutR, false, "out_r", "Output R");
    // Seeding the set with the fixed symbols rejects a parameter whose symbol matches one of them
    // too; a parameter named "Latency" gives "latency" and throws.
    std::set<std::string> symbols = {"in_l", "in_r", "out_l", "out_r", "latency", "magic_eye"};
    for (uint32_t k = 0; k < n; ++k) {
        clap_param_info_t info{};
        // These exceptions end the build step; ttl_main reports them and exits with 1.
        if (!clap.paramInfo(k, info)) throw std::runtime_error("the plug-in does not describe a parameter");
        if (!symbols.insert(symbolOf(info.name)).second)
            throw std::runtime_error("two parameters give the port symbol " + symbolOf(info.name));
        s << " , " << controlPortTtl(clap, info, k);
    }
    // The output ports close the plug-in statement with " .", and the editor's resource follows as
    // a separate statement.
    s << " , " << outputPortsTtl(n) << " .\n\n" << uiTtl(uri, uiUri(desc.id));
    return s.str();
}

} // namespace tlv2
