// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The strict reading of typed values: what counts as a number, which unit a parameter has, and
// how a prefix changes the number. Expected values are the SI prefixes' own factors.

#include "tools/render/value_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using tr::Unit;

TEST(ValueText, NumbersWithOrWithoutTheirUnit) {
    const std::optional<Unit> mV = Unit{"mV"}, ms = Unit{"ms"}, dB = Unit{"dB"}, x = Unit{"x", ""};
    const struct {
        std::string text;
        std::optional<Unit> unit;
        std::optional<double> value;
    } cases[] = {
        {"3", std::nullopt, 3},
        {"-2.5e1", std::nullopt, -25},
        {"+.5", std::nullopt, 0.5},
        {"7.", std::nullopt, 7},
        {"  4  ", std::nullopt, 4},
        {"2 V", mV, 2000},
        {"2V", mV, 2000},
        {"350 mV", mV, 350},
        {"5000 uV", mV, 5},
        {"5000 \u00b5V", mV, 5},
        {"5000 \u03bcV", mV, 5},
        {"0.12 s", ms, 120},
        {"-6 dB", dB, -6},
        {"1.5x", x, 1.5},
        // Refused: the whole text must be read.
        {"3,5", std::nullopt, std::nullopt},
        {"3abc", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"3 V", std::nullopt, std::nullopt}, // no unit to convert to
        {"2 W", mV, std::nullopt},           // another quantity
        {"2 mv", mV, std::nullopt},          // units keep their case
        {"2 mV x", mV, std::nullopt},
        {"6 mdB", dB, std::nullopt}, // dB takes no prefix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const std::optional<double> v = tr::numberInUnit(c.text, c.unit);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-12 * std::abs(*c.value));
        }
    }
}

// The unit comes from the display text, or else from the name's parentheses when their first
// word is a unit; words that only begin like one ("mod": m + od) are not units.
TEST(ValueText, UnitOfDisplayAndOfName) {
    const struct {
        std::string display, name;
        std::string unit; // "" = none
        std::string separator;
    } cases[] = {
        {"200 mV", "Level (mV at 0 dBFS)", "mV", " "},
        {"+0.0 dB", "Output (dB)", "dB", " "},
        {"1.00x", "Varispeed (mod)", "x", ""},
        {"74.4", "Head 1 position (ms at 50 Hz)", "ms", " "},
        {"6.7", "Dry (trimmer TD)", "", ""},
        {"0.0", "Wobble (worn drum)", "", ""},
        {"2.5", "Input", "", ""},
        {"Echo", "Mode", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Unit> u = tr::unitOfDisplay(c.display);
        if (!u) u = tr::unitOfName(c.name);
        EXPECT_EQ(u ? u->symbol : "", c.unit);
        if (u) {
            EXPECT_EQ(u->separator, c.separator);
        }
    }
}

TEST(ValueText, LabelsMatchWholeInAnyCase) {
    const std::vector<std::string> labels = {"Echo", "Repeat", "Swell"};
    EXPECT_EQ(tr::labelIndex("swell", labels), std::optional<size_t>(2));
    EXPECT_EQ(tr::labelIndex(" REPEAT ", labels), std::optional<size_t>(1));
    EXPECT_EQ(tr::labelIndex("Swel", labels), std::nullopt);
    EXPECT_EQ(tr::labelIndex("Swell2", labels), std::nullopt);
    EXPECT_EQ(tr::labelIndex("", labels), std::nullopt);
    EXPECT_EQ(tr::unitForms(Unit{"mV"}), "mV (or kV, V, uV, \u00b5V)");
    EXPECT_EQ(tr::unitForms(Unit{"dB"}), "dB");
}

} // namespace
