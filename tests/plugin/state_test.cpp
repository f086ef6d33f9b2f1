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

// A text loads only if at least one of its lines is wholly "id=value" with a known id and a finite
// number; then every line is read for what it is worth and unseen ids take their defaults. A text
// without such a line is refused and changes nothing.
TEST_F(PluginTest, LoadEdgeCases) {
    constexpr int kRefused = -2;
    struct Case {
        const char* text;
        int id;        // expected value of `id` (kRefused: nothing may change); every other
        double value;  // parameter must hold its default
        int id2 = -1;  // optionally a second parameter the text sets
        double value2 = 0;
    };
    const Case cases[] = {
        {"", kRefused, 0},              // empty: a damaged project, not a reset
        {"\n \n\t\n", kRefused, 0},
        {"no equals sign", kRefused, 0},
        {"5=2\n5=0", 5, 0},             // the last line wins
        {"15=-100\n", 15, -24},         // clamped
        {"14=nan\n", kRefused, 0},      // non-finite: no value at all
        {"14=inf\n", kRefused, 0},
        {"0=1e999\n", kRefused, 0},     // beyond the range of double
        {"14=nan\n2=3\n", 2, 3},        // beside a proper line the NaN is ignored: Level's default
        {"x=3\n", kRefused, 0},         // a key without digits is no id...
        {"x=3\n2=1\n", 0, 3, 2, 1},     // ...but beside a proper line it reads as 0, as before
        {"=5\n", kRefused, 0},
        {"  7 = 1\n", 7, 1},            // blanks around the key and the value are skipped
        {"  7 = 1", 7, 1},
        {"3=4.5\r\n4=6\r\n", 3, 4.5, 4, 6},  // carriage returns end the number
        {"25=1\n-1=1\n", kRefused, 0},  // keys outside 0..24
        {"99999999999999999999=1\n", kRefused, 0},
        {"no equals sign\n2=3", 2, 3},
        {"2=3=4\n", kRefused, 0},       // a value followed by more text is not a line of ours...
        {"2=3=4\n1=1\n", 2, 3, 1, 1},   // ...further '=' belong to the value, which reads 3
        {"16=60 Hz\n", kRefused, 0},
        {"16=60 Hz\n0=1\n", 16, 1, 0, 1},  // leading number 60, clamped to the switch's range
        {"3=   \n4=7\n", 3, 0, 4, 7},   // a blank value reads as 0, not as the next line's number
        {"3=--1\n", kRefused, 0},       // strtod reads no number after two signs
        {"+18=+1.5e0\n", 18, 1.5},
        {"0=0x1p1\n", 0, 2},            // hexadecimal floating point, as strtod reads it
        {"0=0x-1\n", kRefused, 0},
    };
    const double nonDefault[25] = {1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 30, 3, 1, 1, 1.5, 1,
                                   30, 40, 50, 60, 1};
    for (const Case& c : cases) {
        const std::string shown = std::string("'") + c.text + "'";
        th::Instance fresh(library(), host, trevaktest::pluginId());
        setValues(fresh, nonDefault);
        host.clearCalls();
        ASSERT_EQ(fresh.load(c.text), c.id != kRefused) << shown;
        for (clap_id id = 0; id < 25; ++id) {
            const int i = static_cast<int>(id);
            const double want = c.id == kRefused ? nonDefault[id]
                                : i == c.id      ? c.value
                                : i == c.id2     ? c.value2
                                                 : kDefaults[id];
            EXPECT_EQ(fresh.value(id), want) << shown << " id " << id;
        }
        if (c.id == kRefused) {
            EXPECT_TRUE(host.calls().rescans.empty()) << shown;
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

TEST_F(ShellTest, OnlyALoadThatSucceedsSetsDirtyAndAsksTheHostToRescan) {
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
    EXPECT_FALSE(load(""));  // refused: no settings change for the engine to follow
    EXPECT_FALSE(pl->dirty.load());
    ASSERT_TRUE(load("0=2.5\n"));  // equals the default: nothing changed
    EXPECT_TRUE(pl->dirty.load());
    EXPECT_TRUE(host.calls().rescans.empty());
    ASSERT_TRUE(load("0=4\n"));
    ASSERT_EQ(host.calls().rescans.size(), 1u);
    EXPECT_EQ(host.calls().rescans[0], static_cast<uint32_t>(CLAP_PARAM_RESCAN_VALUES));
}
