// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Saving and loading the 25 parameter values as project state.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/plugin_fixture.h"
#include "tests/support/shell_fixture.h"

using trevaktest::library;
using trevaktest::PluginTest;
using trevaktest::ShellTest;

namespace {

const double kDefaults[25] = {2.5, 5, 10, 5, 5, 1, 0, 1, 0, 0, 0, 1, 0, 0, 200, 0, 0, 6.7, 1, 0,
                              74.39824945295405, 148.7964989059081, 223.19474835886214,
                              297.5929978118162, 0};

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void setValues(th::Instance& inst, const double* values) {
    th::InputEvents in;
    for (clap_id id = 0; id < 25; ++id) in.paramValue(id, values[id]);
    inst.params()->flush(inst.plugin(), in.clap(), nullptr);
}

} // namespace

TEST_F(PluginTest, DefaultStateIsTwentyFiveLinesInIdOrder) {
    std::string text;
    ASSERT_TRUE(inst->save(text));
    std::string expected;
    char line[64];
    for (int id = 0; id < 25; ++id) {
        std::snprintf(line, sizeof line, "%d=%.17g\n", id, kDefaults[id]);
        expected += line;
    }
    EXPECT_EQ(text, expected);
    EXPECT_LE(text.size(), 1024u);
}

TEST_F(PluginTest, StateRoundTripsBitForBitThroughOneByteStreams) {
    const double odd[25] = {0.1,  1.0 / 3, 9.999999999999998, 0, 10, 2, 1, 0, 1, 1, 1, 0, 1, 0,
                            20.000000000000004, -23.5, 1, 6.7, 0.25, 7.123456789012345,
                            20, 770, 100.5, 5e2, 1};
    setValues(*inst, odd);
    std::string text;
    ASSERT_TRUE(inst->save(text, 1));
    th::Instance other(library(), host, trevaktest::pluginId());
    ASSERT_TRUE(other.load(text, 1));
    for (clap_id id = 0; id < 25; ++id) EXPECT_EQ(bits(other.value(id)), bits(odd[id])) << id;
    std::string again;
    ASSERT_TRUE(other.save(again, 23));
    EXPECT_EQ(again, text);
}

TEST_F(PluginTest, LoadEdgeCases) {
    struct Case {
        const char* text;
        int id;
        double value;  // expected value of `id`; every other parameter must hold its default
        int id2 = -1;  // optionally a second parameter the text sets
        double value2 = 0;
    };
    const Case cases[] = {
        {"", 0, 2.5},                   // empty state: all defaults
        {"5=2\n5=0", 5, 0},             // the last line wins
        {"15=-100\n", 15, -24},         // clamped
        {"14=nan\n", 14, 200},          // non-finite: ignored
        {"14=inf\n", 14, 200},
        {"x=3\n", 0, 3},                // a key without digits reads as 0
        {"  7 = 1\n", 7, 1},            // blanks before the key and the value are skipped
        {"  7 = 1", 7, 1},
        {"3=4.5\r\n4=6\r\n", 3, 4.5, 4, 6},  // carriage returns end the number
        {"25=1\n-1=1\n", 0, 2.5},       // keys outside 0..24
        {"no equals sign\n2=3", 2, 3},
        {"2=3=4\n", 2, 3},              // further '=' belong to the value
        {"3=   \n4=7\n", 3, 0, 4, 7},   // a blank value reads as 0, not as the next line's number
        {"+18=+1.5e0\n", 18, 1.5},
        {"0=0x1p1\n", 0, 2},            // hexadecimal floating point, as strtod reads it
        {"16=60 Hz\n", 16, 1},          // leading number 60, clamped to the switch's range
        {"99999999999999999999=1\n", 0, 2.5},
    };
    for (const Case& c : cases) {
        th::Instance fresh(library(), host, trevaktest::pluginId());
        const double nonDefault[25] = {1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 30, 3, 1, 1, 1.5, 1,
                                       30, 40, 50, 60, 1};
        setValues(fresh, nonDefault);
        ASSERT_TRUE(fresh.load(c.text)) << c.text;
        for (clap_id id = 0; id < 25; ++id) {
            const int i = static_cast<int>(id);
            const double want = i == c.id ? c.value : i == c.id2 ? c.value2 : kDefaults[id];
            EXPECT_EQ(fresh.value(id), want) << "'" << c.text << "' id " << id;
        }
    }
}

TEST_F(PluginTest, StateSizeLimit) {
    std::string text = "0=3\n";
    text.resize(65536, ' ');
    ASSERT_TRUE(inst->load(text));
    EXPECT_EQ(inst->value(0), 3);
    text = "0=4\n";
    text.resize(65537, ' ');
    EXPECT_FALSE(inst->load(text, 256));
    EXPECT_FALSE(inst->load(text, 1));
    EXPECT_EQ(inst->value(0), 3);
}

TEST_F(PluginTest, FailingWriteFailsTheSave) {
    std::string text;
    EXPECT_FALSE(inst->save(text, SIZE_MAX, 100));
    EXPECT_FALSE(inst->save(text, 7, 0));
}

// A read error is a failure, not the end of the stream: nothing is loaded.
TEST_F(ShellTest, ReadErrorLoadsNothing) {
    pl->params[0].store(9);
    pl->dirty.store(false);
    std::string text = "0=1\n1=2\n2=3\n";
    struct Ctx {
        std::string* t;
        size_t pos;
    } ctx{&text, 0};
    clap_istream_t s{&ctx, [](const clap_istream_t* s, void* buf, uint64_t) -> int64_t {
                         auto& c = *static_cast<Ctx*>(s->ctx);
                         if (c.pos >= 4) return -1;  // fails after the first line
                         std::memcpy(buf, c.t->data(), 4);
                         c.pos = 4;
                         return 4;
                     }};
    const auto* state = static_cast<const clap_plugin_state_t*>(clap->get_extension(clap, CLAP_EXT_STATE));
    EXPECT_FALSE(state->load(clap, &s));
    EXPECT_EQ(pl->params[0].load(), 9);
    EXPECT_EQ(pl->params[1].load(), 5);
    EXPECT_FALSE(pl->dirty.load());
}

TEST_F(ShellTest, SuccessfulLoadSetsDirtyAndAsksTheHostToRescanChangedValues) {
    const auto* state = static_cast<const clap_plugin_state_t*>(clap->get_extension(clap, CLAP_EXT_STATE));
    auto load = [&](const std::string& text) {
        struct Ctx {
            const std::string* t;
            size_t pos;
        } ctx{&text, 0};
        clap_istream_t s{&ctx, [](const clap_istream_t* s, void* buf, uint64_t size) -> int64_t {
                             auto& c = *static_cast<Ctx*>(s->ctx);
                             const size_t n = std::min<size_t>(size, c.t->size() - c.pos);
                             std::memcpy(buf, c.t->data() + c.pos, n);
                             c.pos += n;
                             return static_cast<int64_t>(n);
                         }};
        return state->load(clap, &s);
    };
    pl->dirty.store(false);
    ASSERT_TRUE(load("0=2.5\n"));  // equals the default: nothing changed
    EXPECT_TRUE(pl->dirty.load());
    EXPECT_TRUE(host.calls().rescans.empty());
    ASSERT_TRUE(load("0=4\n"));
    ASSERT_EQ(host.calls().rescans.size(), 1u);
    EXPECT_EQ(host.calls().rescans[0], static_cast<uint32_t>(CLAP_PARAM_RESCAN_VALUES));
}
