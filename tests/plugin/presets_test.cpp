// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The factory presets as a host's preset browser meets them: the preset-discovery factory under
// both of its ids, the provider, a crawl of its one location, and loading each preset by its key.

#include "host/preset_crawl.h"
#include "plugin/presets.h"
#include "tests/support/plugin_fixture.h"

#include <cstring>
#include <set>

using trevaktest::library;
using trevaktest::PluginTest;

namespace {

// Reads the values of parameter ids 0 to 24 into a vector, so two instances, or one instance
// before and after, can be compared with a single EXPECT_EQ.
std::vector<double> values(const th::Instance& inst) {
    std::vector<double> v;
    for (clap_id id = 0; id < 25; ++id) v.push_back(inst.value(id));
    return v;
}

// A function-local static, so the library is crawled once, on first use, and every later test
// reads that same result.
const th::PresetCrawl& crawl() {
    static const th::PresetCrawl c = th::crawlPresets(library());
    return c;
}

} // namespace

TEST(PresetDiscovery, FactoryAnswersBothIdsWithOneProvider) {
    // The current id and the draft id must give the very same factory pointer, while the version-1
    // id gives none.
    const auto* current = th::presetFactory(library(), "clap.preset-discovery-factory/2");
    const auto* draft = th::presetFactory(library(), "clap.preset-discovery-factory/draft-2");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(draft, current);
    EXPECT_EQ(th::presetFactory(library(), "clap.preset-discovery-factory/1"), nullptr);

    // With exactly one provider, index 1 is past the end and must give null.
    ASSERT_EQ(current->count(current), 1u);
    EXPECT_EQ(current->get_descriptor(current, 1), nullptr);
    const auto* desc = current->get_descriptor(current, 0);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->clap_version.major, 1u);
    EXPECT_GT(std::strlen(desc->id), 0u);
    EXPECT_GT(std::strlen(desc->name), 0u);
    EXPECT_GT(std::strlen(desc->vendor), 0u);

    // The provider a host creates carries the same descriptor; an unknown provider id gives none.
    const clap_preset_discovery_indexer_t indexer = {
        {1, 2, 2},
        "test",
        "",
        "",
        "",
        nullptr,
        [](auto, auto) { return true; },
        [](auto, auto) { return true; },
        [](auto, auto) { return true; },
        [](auto, auto) -> const void* { return nullptr; }};
    // Creating with the descriptor's own id must yield a provider; the indexer's callbacks all
    // accept and its extension lookup gives null.
    const auto* provider = current->create(current, &indexer, desc->id);
    ASSERT_NE(provider, nullptr);
    EXPECT_STREQ(provider->desc->id, desc->id);
    EXPECT_EQ(provider->get_extension(provider, "clap.preset-discovery-provider.unknown"), nullptr);
    provider->destroy(provider);
    EXPECT_EQ(current->create(current, &indexer, "com.example.other"), nullptr);
}

TEST(PresetDiscovery, CrawlGivesEveryPresetOnceFromTheOneLocationInsideThePlugin) {
    const th::PresetCrawl& c = crawl();
    EXPECT_TRUE(c.errors.empty()) << c.errors.front();
    ASSERT_EQ(c.locations.size(), 1u);
    EXPECT_EQ(c.locations[0].kind, static_cast<uint32_t>(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN));
    EXPECT_FALSE(c.locations[0].hasPath);
    EXPECT_TRUE(c.locations[0].flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);

    // Presets are matched by position against presetAt(i) and presetKey(i), so the crawl must
    // report them in the preset table's order.
    ASSERT_EQ(c.presets.size(), static_cast<size_t>(presetCount()));
    std::set<std::string> names, keys;
    const std::string ourId = std::string("clap:") + trevaktest::pluginId();
    for (int i = 0; i < presetCount(); ++i) {
        const th::FoundPreset& p = c.presets[size_t(i)];
        EXPECT_EQ(p.name, presetAt(i).name);
        EXPECT_EQ(p.loadKey, presetKey(i));
        EXPECT_FALSE(p.description.empty()) << p.name;
        EXPECT_EQ(p.pluginIds, std::vector<std::string>{ourId}) << p.name;
        EXPECT_TRUE(p.flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT) << p.name;
        names.insert(p.name);
        keys.insert(p.loadKey);
    }
    // The sets drop duplicates, so equal sizes mean no two presets share a name or a load key.
    EXPECT_EQ(names.size(), c.presets.size());
    EXPECT_EQ(keys.size(), c.presets.size());
}

// Loading goes the way of a project load: the host is told to rescan the values, and a project
// saved afterwards holds the preset's 25 values as plain state.
TEST_F(PluginTest, EachKeyLoadsExactlyThePresetsValues) {
    for (int i = 0; i < presetCount(); ++i) {
        const th::FoundPreset& p = crawl().presets[size_t(i)];
        // Clearing the recorded calls before each load lets the rescan check count only this
        // load's requests.
        host.clearCalls();
        ASSERT_TRUE(th::loadPreset(*inst, p)) << p.name;
        const ParamValues want = presetValues(i);
        for (clap_id id = 0; id < 25; ++id) EXPECT_EQ(inst->value(id), want[id]) << p.name << id;
        // The rescan is checked only from the second preset on; the first load is not checked for
        // one.
        if (i > 0) {
            ASSERT_EQ(host.calls().rescans.size(), 1u) << p.name;
            EXPECT_EQ(host.calls().rescans[0], static_cast<uint32_t>(CLAP_PARAM_RESCAN_VALUES));
        }
        // Saving, then loading into a fresh instance on the same host, must reproduce all 25
        // values.
        std::string saved;
        ASSERT_TRUE(inst->save(saved));
        th::Instance other(library(), host, trevaktest::pluginId());
        ASSERT_TRUE(other.load(saved));
        EXPECT_EQ(values(other), values(*inst)) << p.name;
    }
}

TEST_F(PluginTest, ABadKeyOrLocationLoadsNothing) {
    // Loading the second preset first means that before holds that preset's values, which the
    // refused loads below must leave untouched.
    const th::FoundPreset good = crawl().presets.at(1);
    ASSERT_TRUE(th::loadPreset(*inst, good));
    const std::vector<double> before = values(*inst);
    const auto* ext = inst->ext<clap_plugin_preset_load_t>("clap.preset-load/2");
    ASSERT_NE(ext, nullptr);
    // The preset-load extension must answer its draft id with the same pointer as its current id.
    EXPECT_EQ(inst->ext<clap_plugin_preset_load_t>("clap.preset-load.draft/2"), ext);
    // Cleared after the good load, so the rescan it asked for does not count against the refused
    // cases.
    host.clearCalls();
    struct Case {
        uint32_t kind;
        const char* location;
        const char* key;
    };
    const uint32_t plugin = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
    // Refused cases include an unknown, empty or null key, a plugin location given a path, a file
    // location, the unknown kind 7, and a key with different capitalisation.
    for (const Case& c : {Case{plugin, nullptr, "no-such-preset"}, Case{plugin, nullptr, ""},
                          Case{plugin, nullptr, nullptr}, Case{plugin, "/tmp/x.clap", "gallop"},
                          Case{CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "gallop"},
                          Case{7, nullptr, "gallop"}, Case{plugin, nullptr, "Gallop"}}) {
        EXPECT_FALSE(ext->from_location(inst->plugin(), c.kind, c.location, c.key))
            << (c.key ? c.key : "(null)");
    }
    // Every refused load must leave all values as they were and ask the host for no rescan.
    EXPECT_EQ(values(*inst), before);
    EXPECT_TRUE(host.calls().rescans.empty());
}
