// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The shape tables against softplus(x)^k evaluated directly (log1p form), off the grid.
#include "engine/tube_tables.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct TableCase {
    const char* name;
    const b15::Tab1& (*table)();
    double k;
    double first; // lowest x the triode laws evaluate in this table
};

const TableCase kTables[] = {
    {"grid", b15::tabGrid, 1.314, -20.0},
    {"phi126", b15::tabPhi126, 1.26, -40.0},
    {"softplus", b15::tabSoftplus, 1.0, -40.0},
};

double softplus(double x) {
    return x > 35 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
}
double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

TEST(TubeTables, CoverTheirRangeUpToThirtyFive) {
    for (const auto& c : kTables) {
        const b15::Tab1& t = c.table();
        EXPECT_EQ(static_cast<int>(t.value.size()), t.n) << c.name;
        EXPECT_EQ(static_cast<int>(t.slope.size()), t.n) << c.name;
        EXPECT_LE(t.x0, c.first) << c.name;
        EXPECT_DOUBLE_EQ(t.x0 + (t.n - 1) / t.perUnit, 35.0) << c.name;
        EXPECT_EQ(&t, &c.table()) << c.name << ": built once and kept";
    }
}

// Between samples the cubic Hermite interpolant (step 1/32) of softplus^k is accurate to 1e-8
// relative and its derivative to 1e-6 (errors O(h^4) and O(h^3); the worst case is x < 0, where
// softplus^k behaves like e^(kx)). For very negative x the samples themselves carry the rounding
// of ln(1 + e^x), about 1e-16 / e^x relative, amplified by the inverse step in the derivative; the
// bounds grow accordingly, and values below 1e-18 are checked only absolutely.
TEST(TubeTables, InterpolateSoftplusPowerAndItsDerivative) {
    for (const auto& c : kTables) {
        const b15::Tab1& t = c.table();
        for (double x = c.first; x <= 35.0; x += 0.0137) {
            double y, dy;
            t.eval(x, y, dy);
            const double f = std::pow(softplus(x), c.k);
            const double df = c.k * sigmoid(x) * std::pow(softplus(x), c.k - 1.0);
            const double rel = 1e-8 + 1e-14 * std::exp(-x);
            ASSERT_NEAR(y, f, rel * f + 1e-18) << c.name << " x=" << x;
            const double relSlope = 1e-6 + 1e-12 * std::exp(-x);
            ASSERT_NEAR(dy, df, relSlope * df + 1e-18) << c.name << " x=" << x;
        }
    }
}

TEST(TubeTables, ReturnStoredSampleOnGridPoints) {
    for (const auto& c : kTables) {
        const b15::Tab1& t = c.table();
        for (int i : {0, 1, t.n / 2, t.n - 2, t.n - 1}) {
            double y, dy;
            t.eval(t.x0 + i / t.perUnit, y, dy);
            EXPECT_EQ(y, t.value[i]) << c.name << " sample " << i;
            EXPECT_NEAR(dy, t.slope[i], 1e-12 * std::abs(t.slope[i])) << c.name << " sample " << i;
        }
    }
}

// x^1.35 against std::pow from subnormal to huge x: within 1e-12 relative everywhere, the table
// range (binary exponents within +-256) and the fallback beyond it alike.
TEST(TubeTables, PowerTableFollowsStdPow) {
    const b15::PowTab& p = b15::tabPow135();
    double worst = 0;
    for (double x = 1e-310; x < 1e300; x *= 1.0137) {
        const double ref = std::pow(x, 1.35);
        worst = std::max(worst, std::abs(p.eval(x) - ref) / ref);
    }
    for (double x : {1.0, 2.0, 1.999999999999, 0x1p-256, 0x1p256, 0x1.fffffp256, 0x1p-257}) {
        const double ref = std::pow(x, 1.35);
        worst = std::max(worst, std::abs(p.eval(x) - ref) / ref);
    }
    EXPECT_LT(worst, 1e-12);
    EXPECT_EQ(&p, &b15::tabPow135()) << "built once and kept";
}

} // namespace
