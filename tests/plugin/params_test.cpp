// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The parameter list, display texts and text parsing, through the CLAP params extension.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/plugin_fixture.h"

using trevaktest::PluginTest;

namespace {

struct Row {
    const char* name;
    double min, max, def;
    bool labelled;
};

// The published parameter list: hosts store automation by these ids and show these names.
const Row kRows[25] = {
    {"Input", 0, 10, 2.5, false},
    {"Length of swell", 0, 10, 5, false},
    {"Volume", 0, 10, 10, false},
    {"Bass", 0, 10, 5, false},
    {"Treble", 0, 10, 5, false},
    {"Mode", 0, 2, 1, true},
    {"Playback head 1", 0, 1, 0, true},
    {"Playback head 2", 0, 1, 1, true},
    {"Playback head 3", 0, 1, 0, true},
    {"Playback head 4", 0, 1, 0, true},
    {"Feedback head 1", 0, 1, 0, true},
    {"Feedback head 2", 0, 1, 1, true},
    {"Feedback head 3", 0, 1, 0, true},
    {"Feedback head 4", 0, 1, 0, true},
    {"Level (mV at 0 dBFS)", 20, 2000, 200, false},
    {"Output (dB)", -24, 24, 0, false},
    {"Mains (drum speed)", 0, 1, 0, true},
    {"Dry (trimmer TD)", 0, 10, 6.7, false},
    {"Varispeed (mod)", 0.25, 2, 1, false},
    {"Wobble (worn drum)", 0, 10, 0, false},
    {"Head 1 position (ms at 50 Hz)", 20, 770, 74.39824945295405, false},
    {"Head 2 position (ms at 50 Hz)", 20, 770, 148.7964989059081, false},
    {"Head 3 position (ms at 50 Hz)", 20, 770, 223.19474835886214, false},
    {"Head 4 position (ms at 50 Hz)", 20, 770, 297.5929978118162, false},
    {"Head link (heads move together)", 0, 1, 0, true},
};

} // namespace

TEST_F(PluginTest, ParameterInfoMatchesTheList) {
    const clap_plugin_params_t* params = inst->params();
    ASSERT_EQ(params->count(inst->plugin()), 25u);
    for (uint32_t k = 0; k < 25; ++k) {
        clap_param_info_t info;
        std::memset(&info, 0x5a, sizeof info);
        ASSERT_TRUE(params->get_info(inst->plugin(), k, &info));
        const Row& r = kRows[k];
        EXPECT_EQ(info.id, k);
        EXPECT_STREQ(info.name, r.name);
        EXPECT_STREQ(info.module, "Trevak Mirvalde");
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_EQ(info.min_value, r.min) << r.name;
        EXPECT_EQ(info.max_value, r.max) << r.name;
        EXPECT_EQ(info.default_value, r.def) << r.name;
        EXPECT_EQ(info.flags, r.labelled ? 65569u : 32u) << r.name;
        // The record is cleared before filling: no stale bytes after the strings.
        EXPECT_EQ(info.name[sizeof info.name - 1], 0);
        EXPECT_EQ(info.module[sizeof info.module - 1], 0);
        // A fresh instance reports every default before any activation.
        EXPECT_EQ(inst->value(k), r.def) << r.name;
    }
}

TEST_F(PluginTest, UnknownIdsAreRefusedWithoutWriting) {
    const clap_plugin_params_t* params = inst->params();
    clap_param_info_t info;
    std::memset(&info, 0x5a, sizeof info);
    EXPECT_FALSE(params->get_info(inst->plugin(), 25, &info));
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&info)[0], 0x5a);
    EXPECT_EQ(static_cast<unsigned char>(info.name[0]), 0x5a);
    double v = 123;
    EXPECT_FALSE(params->get_value(inst->plugin(), 25, &v));
    EXPECT_FALSE(params->get_value(inst->plugin(), UINT32_MAX, &v));
    EXPECT_EQ(v, 123);
    char text[8] = "keep";
    EXPECT_FALSE(params->value_to_text(inst->plugin(), 25, 1.0, text, sizeof text));
    EXPECT_STREQ(text, "keep");
    EXPECT_FALSE(params->text_to_value(inst->plugin(), 25, "1", &v));
    EXPECT_EQ(v, 123);
}

TEST_F(PluginTest, DisplayTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        clap_id id;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {5, 1.4, "Repeat"},  {5, -3, "Echo"},     {5, 7, "Swell"},      {5, 1.5, "Swell"},
        {5, 0.5, "Repeat"},  {5, nan, "Echo"},    {5, inf, "Swell"},    {5, -inf, "Echo"},
        {5, 1e300, "Swell"}, {6, 1, "On"},        {6, 0.49, "Off"},     {16, 1, "60 Hz"},
        {16, 0, "50 Hz"},    {24, 1, "On"},       {15, 0, "+0.0 dB"},   {15, -6, "-6.0 dB"},
        {14, 200, "200 mV"}, {18, 1, "1.00x"},    {20, 74.39824945295405, "74.4"},
        {0, 2.5, "2.5"},     {17, 6.7, "6.7"},    {19, 0, "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(inst->text(c.id, c.value), c.text) << c.id << " " << c.value;
}

// The host gives the buffer size; the text is cut to fit and always terminated.
TEST_F(PluginTest, DisplayTextNeverWritesPastTheBuffer) {
    const clap_plugin_params_t* params = inst->params();
    for (clap_id id : {5u, 14u, 15u, 18u, 20u}) {
        const std::string full = inst->text(id, 1234.5678);
        for (uint32_t size = 0; size <= full.size() + 1; ++size) {
            char buf[64];
            std::memset(buf, '#', sizeof buf);
            EXPECT_TRUE(params->value_to_text(inst->plugin(), id, 1234.5678, buf, size));
            for (uint32_t k = size; k < sizeof buf; ++k) {
                ASSERT_EQ(buf[k], '#') << id << " size " << size;
            }
            if (size > 0) {
                EXPECT_EQ(std::string(buf), full.substr(0, size - 1));
            }
        }
    }
}

// Display texts with their units, labels (also with more after them), plain numbers; a number on
// a switch whose labels carry numbers reads as the label with that number ("60" is 60 Hz), any
// other number as the value itself; every value is limited to the range.
TEST_F(PluginTest, TextParsing) {
    struct Case {
        clap_id id;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {6, "On", 1},          {6, "Off", 0},        {16, "60 Hz", 1},    {16, "60", 1},
        {16, "50", 0},         {16, "60Hz", 1},      {16, "1", 1},        {16, "55", 1},
        {5, "Swell!!", 2},     {5, "Echo", 0},       {5, "Repeat x", 1},  {5, "2", 2},
        {5, "7", 2},           {0, "  7.25 dB", 7.25}, {15, "-6.0 dB", -6}, {15, "+0.0 dB", 0},
        {18, "1.25x", 1.25},   {14, "350 mV", 350},  {14, "200 mV", 200}, {0, "1e3", 10},
        {15, "1e300", 24},     {15, "-30", -24},     {20, "74.4", 74.4},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_TRUE(inst->params()->text_to_value(inst->plugin(), c.id, c.text, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.id << " '" << c.text << "'";
    }
}

// Text that holds no number and no label, or a number that is not finite, is refused and nothing
// is written.
TEST_F(PluginTest, TextWithoutAValueIsRefused) {
    const std::pair<clap_id, const char*> cases[] = {
        {0, ""},     {0, "   "},  {0, "no digits"}, {0, "abc"}, {0, "nan"},  {0, "inf"},
        {15, "-inf"}, {15, "1e999"}, {5, "Swel"},    {5, "x2"},  {16, "Hz"}, {6, "NaN"},
    };
    for (const auto& [id, text] : cases) {
        double v = -99;
        EXPECT_FALSE(inst->params()->text_to_value(inst->plugin(), id, text, &v))
            << id << " '" << text << "'";
        EXPECT_EQ(v, -99) << id << " '" << text << "'";
    }
}
