// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// What lilv's lv2info reads from the bundle, compared with what the .clap itself reports through
// the CLAP ABI (loaded separately by the test host): every parameter is an input control with the
// same name, range and default, the switches carry their labels, the latency is reported, and the
// version is the descriptor's.

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "host/preset_crawl.h"
#include "tests/lv2/lilv_rig.h"
#include "tests/lv2/lv2_tools.h"
#include "tests/support/plugin_fixture.h"

namespace {

struct Port {
    std::string symbol, name;
    bool control = false, input = false;
    double min = NAN, max = NAN, def = NAN;
    std::string properties;   // every property URI, space separated
    std::map<double, std::string> scalePoints;
};

double numberAfter(const std::string& line, const char* key) {
    return std::strtod(line.c_str() + line.find(key) + std::strlen(key), nullptr);
}

std::string valueAfter(const std::string& line, const char* key) {
    std::string v = line.substr(line.find(key) + std::strlen(key));
    return v.substr(v.find_first_not_of(' '));
}

// Parses lv2info's port sections ("\tPort N:" followed by indented lines).
std::map<int, Port> parsePorts(const std::string& text) {
    std::map<int, Port> ports;
    Port* cur = nullptr;
    bool inProps = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("\tPort ", 0) == 0) {
            cur = &ports[std::atoi(line.c_str() + 6)];
            continue;
        }
        if (!cur) continue;
        if (line.find("Properties:") != std::string::npos) inProps = true;
        else if (line.find(':') != std::string::npos && line.find("http") == std::string::npos) inProps = false;
        if (line.find("#ControlPort") != std::string::npos) cur->control = true;
        if (line.find("#InputPort") != std::string::npos) cur->input = true;
        if (line.find("Symbol:") != std::string::npos) cur->symbol = valueAfter(line, "Symbol:");
        if (line.find("Name:") != std::string::npos) cur->name = valueAfter(line, "Name:");
        if (line.find("Minimum:") != std::string::npos) cur->min = numberAfter(line, "Minimum:");
        if (line.find("Maximum:") != std::string::npos) cur->max = numberAfter(line, "Maximum:");
        if (line.find("Default:") != std::string::npos) cur->def = numberAfter(line, "Default:");
        if (inProps && line.find("http") != std::string::npos) cur->properties += line.substr(line.find("http")) + " ";
        const size_t eq = line.find(" = \"");
        if (eq != std::string::npos)
            cur->scalePoints[std::strtod(line.c_str(), nullptr)] = line.substr(eq + 4, line.size() - eq - 5);
    }
    return ports;
}

class Lv2Info : public trevaktest::PluginTest {
protected:
    std::map<int, Port> ports() {
        const lt::Result r = lt::run({"lv2info", lt::kUri}, lt::scratchDir());
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        return parsePorts(r.out);
    }
};

TEST_F(Lv2Info, ListsEveryParameterAsAControlWithTheClapRangeAndDefault) {
    const std::map<int, Port> lv2 = ports();
    const clap_plugin_params_t* params = inst->params();
    const uint32_t n = params->count(inst->plugin());
    ASSERT_EQ(n, 25u);
    int inputControls = 0;
    for (const auto& [index, p] : lv2) inputControls += p.control && p.input;
    EXPECT_EQ(inputControls, 25);
    for (uint32_t k = 0; k < n; ++k) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(inst->plugin(), k, &info));
        ASSERT_TRUE(lv2.count(4 + k)) << "no port for " << info.name;
        const Port& p = lv2.at(4 + k);
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(p.control && p.input);
        EXPECT_EQ(p.name, info.name);
        // Ports are floats, and lv2info prints them with six decimals.
        auto asPort = [](double v) { return static_cast<double>(static_cast<float>(v)); };
        EXPECT_NEAR(p.min, asPort(info.min_value), 5e-7);
        EXPECT_NEAR(p.max, asPort(info.max_value), 5e-7);
        EXPECT_NEAR(p.def, asPort(info.default_value), 5e-7);
        const bool labelled = info.flags & CLAP_PARAM_IS_STEPPED;
        if (!labelled) continue;
        if (inst->text(info.id, 1) == "On") {
            EXPECT_NE(p.properties.find("#toggled"), std::string::npos);
            continue;
        }
        EXPECT_NE(p.properties.find("#enumeration"), std::string::npos);
        EXPECT_NE(p.properties.find("#integer"), std::string::npos);
        for (double v = info.min_value; v <= info.max_value; ++v)
            EXPECT_EQ(p.scalePoints.count(v) ? p.scalePoints.at(v) : "", inst->text(info.id, v));
    }
}

TEST_F(Lv2Info, ReportsLatencyAndTheMagicEyeAsOutputs) {
    const lt::Result r = lt::run({"lv2info", lt::kUri}, lt::scratchDir());
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    EXPECT_NE(r.out.find("Has latency:       yes, reported by port 29"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Class:             Delay Plugin"), std::string::npos);
    const std::map<int, Port> lv2 = parsePorts(r.out);
    ASSERT_TRUE(lv2.count(30));
    EXPECT_EQ(lv2.at(30).symbol, "magic_eye");
    EXPECT_TRUE(lv2.at(30).control && !lv2.at(30).input);
    // Units as the plug-in's own texts give them; the heads in milliseconds.
    const std::string ttl = lt::slurp(std::string(lt::kBundle) + "/trevak-mirvalde.ttl");
    for (const char* sym : {"head_1_position", "head_4_position"}) {
        const size_t at = ttl.find(std::string("lv2:symbol \"") + sym);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(ttl.substr(at, ttl.find(']', at) - at).find("units:unit units:ms"), std::string::npos) << sym;
    }
}

// lv2info shows every preset of the CLAP face by its name.
TEST_F(Lv2Info, ListsTheFactoryPresets) {
    const lt::Result r = lt::run({"lv2info", lt::kUri}, lt::scratchDir());
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    const size_t at = r.out.find("Presets:");
    ASSERT_NE(at, std::string::npos) << r.out;
    const th::PresetCrawl crawl = th::crawlPresets(trevaktest::library());
    ASSERT_FALSE(crawl.presets.empty());
    for (const th::FoundPreset& p : crawl.presets)
        EXPECT_NE(r.out.find(" " + p.name + "\n", at), std::string::npos) << p.name;
}

// lilv reads the bundle's version as the CLAP descriptor's minor and patch numbers (1.6: minor 6,
// micro 0); LV2 has no major number for a plug-in.
TEST(Lv2Version, IsTheClapDescriptorsMinorAndPatch) {
    lt::LilvRig rig;
    ASSERT_NE(rig.plugin(), nullptr);
    auto number = [&rig](const char* predicate) {
        LilvNode* p = lilv_new_uri(rig.world(), predicate);
        LilvNodes* values = lilv_plugin_get_value(rig.plugin(), p);
        const int n = values && lilv_nodes_size(values) == 1
                          ? lilv_node_as_int(lilv_nodes_get_first(values))
                          : -1;
        lilv_nodes_free(values);
        lilv_node_free(p);
        return n;
    };
    int major = -1, minor = -1, patch = 0;
    ASSERT_GE(std::sscanf(trevaktest::library().descriptor(0)->version, "%d.%d.%d", &major, &minor,
                          &patch),
              2);
    EXPECT_EQ(number(LV2_CORE__minorVersion), minor);
    EXPECT_EQ(number(LV2_CORE__microVersion), patch);
}

} // namespace
