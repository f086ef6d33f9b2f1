// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The entry, factory, descriptor and extension lookup, as a host sees them through the ABI.

#include <cstdio>
#include <cstring>
#include <string>

#include "plugin/clap_extra.h"
#include "tests/support/plugin_fixture.h"
#include "trevak_version.h"

using trevaktest::library;
using trevaktest::PluginTest;

// The entry's own CLAP version is checked here; the descriptor carries a separate version, checked
// in the next test, and the two are not expected to match.
TEST(Entry, DeclaresVersionsAndItsFactories) {
    const clap_plugin_entry_t& e = library().entry();
    EXPECT_EQ(e.clap_version.major, 1u);
    EXPECT_EQ(e.clap_version.minor, 2u);
    EXPECT_EQ(e.clap_version.revision, 10u);
    // The entry answers a factory id it does not serve with a null pointer, not with some other
    // table.
    EXPECT_EQ(e.get_factory("clap.plugin-invalidation-factory/1"), nullptr);
    // The plugin factory id must return the very pointer that library().factory() gives, so both
    // paths reach one factory.
    EXPECT_EQ(e.get_factory(CLAP_PLUGIN_FACTORY_ID), library().factory());
}

TEST(Entry, DescriptorFields) {
    ASSERT_EQ(library().pluginCount(), 1u);
    // Index 1 is one past the single plugin, so the lookup must fail with null instead of reading
    // past the list.
    EXPECT_EQ(library().descriptor(1), nullptr);
    const clap_plugin_descriptor_t* d = library().descriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 2u);
    EXPECT_STREQ(d->id, "com.mossgrove.trevak-mirvalde");
    EXPECT_STREQ(d->name, "Trevak Mirvalde (after Ostrana Vellorix RX 214 M)");
    EXPECT_STREQ(d->vendor, "mossgrove");
    EXPECT_STREQ(d->url, "");
    EXPECT_STREQ(d->manual_url, "");
    EXPECT_STREQ(d->support_url, "");
    EXPECT_STREQ(d->version, TREVAK_VERSION); // the project's version, set in one place
    // rfind with start position 0 is a prefix test: it returns 0 only when the description begins
    // with the phrase.
    EXPECT_EQ(std::string(d->description).rfind("Tube echo with magnetic drum", 0), 0u);
    ASSERT_NE(d->features, nullptr);
    EXPECT_STREQ(d->features[0], "audio-effect");
    EXPECT_STREQ(d->features[1], "delay");
    EXPECT_STREQ(d->features[2], "mono");
    // A host walks the features list until it meets a null entry, so the terminator after the
    // three features is part of the contract.
    EXPECT_EQ(d->features[3], nullptr);
}

// The description names the heads' delays as the editor shows them: the default head positions,
// whole milliseconds.
TEST_F(PluginTest, DescriptionGivesTheHeadDelaysTheEditorShows) {
    // Ids 20 to 23 are the four head positions; %.0f rounds their defaults, e.g. 74.398 to 74 and
    // 148.796 to 149, giving "(74, 149, 223, 298 ms at 50 Hz)".
    std::string delays = "(";
    for (clap_id id = 20; id <= 23; ++id) {
        clap_param_info_t info{};
        ASSERT_TRUE(inst->params()->get_info(inst->plugin(), id, &info));
        char ms[16];
        std::snprintf(ms, sizeof ms, "%.0f", info.default_value);
        // The separator goes only before ids after the first, so the list has no leading comma.
        delays += std::string(id > 20 ? ", " : "") + ms;
    }
    delays += " ms at 50 Hz)";
    EXPECT_EQ(delays, "(74, 149, 223, 298 ms at 50 Hz)");
    // find, not equality: the delays need only appear somewhere in the description, and a failure
    // prints the whole text.
    EXPECT_NE(std::string(library().descriptor(0)->description).find(delays), std::string::npos)
        << library().descriptor(0)->description;
}

TEST(Entry, CreateRefusesOtherIds) {
    th::Host host;
    const clap_plugin_factory_t* f = library().factory();
    // The id comparison is exact: a prefix of the real id, the id with a trailing space and the
    // empty string are all refused.
    EXPECT_EQ(f->create_plugin(f, host.clap(), "com.mossgrove.trevak"), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.clap(), "com.mossgrove.trevak-mirvalde "), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.clap(), ""), nullptr);
}

TEST_F(PluginTest, InstanceCarriesDescriptorAndCallbacks) {
    const clap_plugin_t* p = inst->plugin();
    EXPECT_EQ(p->desc, library().descriptor(0));
    // Casting each callback to void* lets one loop check all ten for null.
    for (auto fn : {(void*)p->init, (void*)p->destroy, (void*)p->activate, (void*)p->deactivate,
                    (void*)p->start_processing, (void*)p->stop_processing, (void*)p->reset,
                    (void*)p->process, (void*)p->get_extension, (void*)p->on_main_thread})
        EXPECT_NE(fn, nullptr);
}

// Every offered extension is a table without holes, whatever state the instance is in.
TEST_F(PluginTest, ExtensionTablesAreComplete) {
    struct Ext {
        const char* id;
        // The number of function pointers read from the start of the table; for gui it is derived
        // from the struct size, which a later line pins at 15.
        size_t slots;
    };
    const Ext exts[] = {
        {CLAP_EXT_GUI, sizeof(clap_plugin_gui_t) / sizeof(void*)},
        {CLAP_EXT_TIMER_SUPPORT, 1},
        {CLAP_EXT_LATENCY, 1},
        {"clap.tail", 1},
        {CLAP_EXT_PARAMS, 6},
        {CLAP_EXT_AUDIO_PORTS, 2},
        {"clap.configurable-audio-ports/1", 2},
        {"clap.configurable-audio-ports.draft1", 2},
        {CLAP_EXT_STATE, 2},
        {"clap.preset-load/2", 1},
        {"clap.preset-load.draft/2", 1},
    };
    for (const Ext& e : exts) {
        const void* table = inst->plugin()->get_extension(inst->plugin(), e.id);
        ASSERT_NE(table, nullptr) << e.id;
        // The table is read as an array of pointers, which relies on each extension struct holding
        // nothing but function pointers.
        const auto* slots = static_cast<void* const*>(table);
        for (size_t k = 0; k < e.slots; ++k) EXPECT_NE(slots[k], nullptr) << e.id << " slot " << k;
    }
    // If the gui struct grows or shrinks, this fails, so the slot count above keeps covering the
    // whole table.
    EXPECT_EQ(sizeof(clap_plugin_gui_t) / sizeof(void*), 15u);
    // The final and the draft id must hand out the same table.
    EXPECT_EQ(inst->plugin()->get_extension(inst->plugin(), "clap.configurable-audio-ports/1"),
              inst->plugin()->get_extension(inst->plugin(), "clap.configurable-audio-ports.draft1"));
    EXPECT_EQ(inst->plugin()->get_extension(inst->plugin(), "clap.note-ports"), nullptr);
    // Extension lookup is exact as well: a trailing space yields null.
    EXPECT_EQ(inst->plugin()->get_extension(inst->plugin(), "clap.gui "), nullptr);
}

TEST(Entry, NeverActivatedInstanceIsDestroyedCleanly) {
    th::Host host;
    // Each Instance is built and destroyed within one iteration without ever being activated;
    // afterwards the host must hold no live timer.
    for (int k = 0; k < 3; ++k) th::Instance inst(library(), host, trevaktest::pluginId());
    EXPECT_TRUE(host.liveTimers().empty());
}
