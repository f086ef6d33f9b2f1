// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// LV2 state through liblilv: controls set, the state saved into a directory as lilv writes it,
// loaded into a new instance; the port values and the plug-in's own values come back bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/lv2/lilv_rig.h"
#include "tests/support/plugin_fixture.h"
#include "host/preset_crawl.h"

#include <algorithm>
#include <lv2/presets/presets.h>

namespace {

constexpr uint32_t kFirstControl = 4, kControls = 25;

// Values away from every default, inside every range: a fraction of each range, switches flipped.
void setUnusualValues(lt::LilvRig& rig, lt::Lv2Instance& inst) {
    std::vector<float> lo(inst.values.size()), hi(inst.values.size()), def(inst.values.size());
    lilv_plugin_get_port_ranges_float(rig.plugin(), lo.data(), hi.data(), def.data());
    for (uint32_t k = kFirstControl; k < kFirstControl + kControls; ++k) {
        const bool isSwitch = hi[k] - lo[k] <= 2;
        inst.values[k] = isSwitch ? (def[k] == hi[k] ? lo[k] : hi[k])
                                  : lo[k] + (hi[k] - lo[k]) * (0.137f + 0.03f * static_cast<float>(k % 7));
    }
}

const void* portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type) {
    auto* ctx = static_cast<std::pair<lt::LilvRig*, lt::Lv2Instance*>*>(user);
    LilvNode* sym = lilv_new_string(ctx->first->world(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(ctx->first->plugin(), sym);
    lilv_node_free(sym);
    *size = sizeof(float);
    *type = ctx->first->urids.map(LV2_ATOM__Float);
    return &ctx->second->values[lilv_port_get_index(ctx->first->plugin(), port)];
}

void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
    auto* ctx = static_cast<std::pair<lt::LilvRig*, lt::Lv2Instance*>*>(user);
    if (size != sizeof(float) || type != ctx->first->urids.map(LV2_ATOM__Float)) return;
    LilvNode* sym = lilv_new_string(ctx->first->world(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(ctx->first->plugin(), sym);
    lilv_node_free(sym);
    std::memcpy(&ctx->second->values[lilv_port_get_index(ctx->first->plugin(), port)], value, sizeof(float));
}

TEST(Lv2State, RoundTripThroughADirectoryGivesEveryValueBitForBit) {
    lt::LilvRig rig;
    ASSERT_TRUE(rig.plugin());
    const std::string dir = lt::scratchDir();
    std::vector<float> saved;
    {
        lt::Lv2Instance a(rig);
        ASSERT_TRUE(a.ok());
        setUnusualValues(rig, a);
        a.run();  // the plug-in hears the ports
        saved = a.values;
        std::pair<lt::LilvRig*, lt::Lv2Instance*> ctx{&rig, &a};
        LilvState* state = lilv_state_new_from_instance(
            rig.plugin(), a.get(), &rig.urids.mapFeature, nullptr, nullptr, nullptr, dir.c_str(),
            portValue, &ctx, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, rig.features);
        ASSERT_TRUE(state);
        ASSERT_EQ(lilv_state_save(rig.world(), &rig.urids.mapFeature, &rig.urids.unmapFeature,
                                  state, nullptr, dir.c_str(), "state.ttl"), 0);
        lilv_state_free(state);
    }
    const std::string file = lt::slurp(dir + "/state.ttl");
    EXPECT_NE(file.find("trevak-mirvalde#state"), std::string::npos) << file;

    lt::Lv2Instance b(rig);
    ASSERT_TRUE(b.ok());
    LilvState* state = lilv_state_new_from_file(rig.world(), &rig.urids.mapFeature, nullptr,
                                                (dir + "/state.ttl").c_str());
    ASSERT_TRUE(state);
    std::pair<lt::LilvRig*, lt::Lv2Instance*> ctx{&rig, &b};
    lilv_state_restore(state, b.get(), setPortValue, &ctx, 0, rig.features);
    lilv_state_free(state);
    b.run();
    const std::vector<double> inside = lt::stateValues(b.stateText());
    for (uint32_t id = 0; id < kControls; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(b.values[kFirstControl + id], saved[kFirstControl + id]);  // the host's port
        EXPECT_EQ(inside[id], static_cast<double>(saved[kFirstControl + id]));  // the plug-in's
    }
}

TEST(Lv2State, PortsAtTheirDefaultsLeaveThePluginItsExactDefaults) {
    // The head positions are exact multiples of the head spacing; as floats they are not. A port
    // that still shows the default must not replace the plug-in's double with the float.
    lt::LilvRig rig;
    lt::Lv2Instance inst(rig);
    ASSERT_TRUE(inst.ok());
    inst.run();
    const std::vector<double> inside = lt::stateValues(inst.stateText());
    const double unit = 74.39824945295405;
    for (int head = 0; head < 4; ++head) EXPECT_EQ(inside[20 + head], (head + 1) * unit);
    inst.values[kFirstControl + 21] = 150.0f;  // a real move does reach the plug-in
    inst.run();
    EXPECT_EQ(lt::stateValues(inst.stateText())[21], 150.0);
}

TEST(Lv2State, ARefusedStateLeavesThePortsValuesInForce) {
    lt::LilvRig rig;
    lt::Lv2Instance inst(rig);
    ASSERT_TRUE(inst.ok());
    setUnusualValues(rig, inst);
    inst.run();
    const std::string good = inst.stateText();
    // Longer than any state the plug-in accepts.
    EXPECT_NE(inst.restoreText(std::string(70000, '7')), LV2_STATE_SUCCESS);
    inst.run();
    const std::vector<double> inside = lt::stateValues(inst.stateText());
    for (uint32_t id = 0; id < kControls; ++id)
        EXPECT_EQ(inside[id], static_cast<double>(inst.values[kFirstControl + id])) << id;
    EXPECT_EQ(inst.stateText(), good);
}

TEST(Lv2State, AStateTextTheHostRestoresReachesThePlugin) {
    lt::LilvRig rig;
    lt::Lv2Instance inst(rig);
    ASSERT_TRUE(inst.ok());
    inst.run();
    std::string text = inst.stateText();
    const size_t at = text.find("\n15=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at + 1) - at, "\n15=-6.5");
    ASSERT_EQ(inst.restoreText(text), LV2_STATE_SUCCESS);
    EXPECT_EQ(lt::stateValues(inst.stateText())[15], -6.5);
}

} // namespace

// The bundle's presets are the CLAP face's presets: the same names, and what a host's restore of
// each one puts into the plug-in equals what the CLAP preset-load gives (to float precision, the
// width of an LV2 control port).
TEST(Lv2State, EveryPresetLoadsWhatTheClapFaceLoads) {
    lt::LilvRig rig;
    ASSERT_TRUE(rig.plugin());
    const th::PresetCrawl crawl = th::crawlPresets(trevaktest::library());
    th::Host host;
    th::Instance clap(trevaktest::library(), host, trevaktest::pluginId());

    LilvNode* presetClass = lilv_new_uri(rig.world(), LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(rig.plugin(), presetClass);
    EXPECT_EQ(lilv_nodes_size(presets), crawl.presets.size());
    // One instance takes the presets in turn, as a host's preset menu gives them to a running
    // plug-in; every preset sets all 25 ports.
    lt::Lv2Instance inst(rig);
    ASSERT_TRUE(inst.ok());
    size_t matched = 0;
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        lilv_world_load_resource(rig.world(), preset);
        LilvState* state = lilv_state_new_from_world(rig.world(), &rig.urids.mapFeature, preset);
        ASSERT_TRUE(state);
        const std::string name = lilv_state_get_label(state);
        SCOPED_TRACE(name);
        const auto found = std::find_if(crawl.presets.begin(), crawl.presets.end(),
                                        [&](const th::FoundPreset& p) { return p.name == name; });
        ASSERT_NE(found, crawl.presets.end());
        ASSERT_TRUE(th::loadPreset(clap, *found));

        std::pair<lt::LilvRig*, lt::Lv2Instance*> ctx{&rig, &inst};
        lilv_state_restore(state, inst.get(), setPortValue, &ctx, 0, rig.features);
        lilv_state_free(state);
        inst.run();
        const std::vector<double> inside = lt::stateValues(inst.stateText());
        for (clap_id id = 0; id < kControls; ++id) {
            const double want = clap.value(id);
            EXPECT_NEAR(inside[id], want, 1e-6 * std::max(1.0, std::fabs(want))) << id;
        }
        ++matched;
    }
    EXPECT_EQ(matched, crawl.presets.size());
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}
