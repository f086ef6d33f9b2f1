// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Triode laws: values against the closed forms written out directly, the Jacobian against central
// differences of the currents, continuity across every branch boundary, and the operating points
// quoted for the preamplifier and cathode-follower stages.
#include "dk/dense_product.h"
#include "engine/triode.h"
#include "engine/triode_lanes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>

namespace {

struct Out {
    double ig, ip, j[4];
};

Out eval(int kind, double vgk, double vpk) {
    const dk::Dev d{kind, 0, 2};
    const double v[2] = {vgk, vpk};
    Out o{};
    double i[2] = {-1, -1};
    for (double& x : o.j) x = -1; // devFn must overwrite every entry
    trevak::devFn(d, v, i, o.j);
    o.ig = i[0];
    o.ip = i[1];
    return o;
}

double softplus(double x) {
    return x > 30 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
}

// The laws in closed form, straight from their physical description (no tables, no branches other
// than the hard cut-offs), as an independent reference.
double refGrid(int kind, double vgk) {
    if (9.901 * vgk < -20) return 0;
    const double ig = 6.177e-4 * std::pow(softplus(9.901 * vgk) / 9.901, 1.314);
    return kind == trevak::kEcc82 ? 0.53 * ig : ig;
}

double refPlate(int kind, double vgk, double vpk) {
    if (vpk <= 0) return 0;
    if (kind == trevak::kEcc83) {
        const double x = 2.02928 * (vgk + vpk / 100);
        if (x < -40) return 0;
        return 0.002019059 * std::pow(softplus(x) / 2.02928, 1.26) * (1 - std::exp(-vpk));
    }
    const double mu = 1 / 0.048239266763145196;
    const double y = 85.3 * (1 / mu + vgk / std::sqrt(992 + vpk * vpk));
    if (y < -40) return 0;
    return std::pow(vpk / 85.3 * softplus(y), 1.35) / 751.3;
}

// Operating points that visit every branch: grid cut-off (Vgk < -2.02), grid table, grid closed
// form (Vgk > 3.535); plate cut-off, the ECC83 plate table and its closed form (x > 35 needs
// Vgk + Vpk/100 > 17.25), its (1 - e^-Vpk) region below 38 V, both sides of 38 V, and the ECC82
// law around its own cut-off (y = -40 near Vgk = -0.52 f) and beyond its softplus (y > 35 needs
// Vgk > 0.36 f, hence 80 V).
const double kVgk[] = {-30, -17.5, -10, -3, -2.1, -1.2, -0.4, 0, 0.25, 1.5, 3.4, 3.7, 8, 80};
const double kVpk[] = {0.05, 0.7, 3, 12, 37.9, 38.2, 60, 150, 300, 1200, 2500};

TEST(Triode, MatchesClosedFormLaws) {
    for (int kind : {trevak::kEcc83, trevak::kEcc82}) {
        for (double g : kVgk) {
            for (double p : kVpk) {
                const Out o = eval(kind, g, p);
                const double ig = refGrid(kind, g), ip = refPlate(kind, g, p);
                EXPECT_NEAR(o.ig, ig, 1e-8 * ig + 1e-17) << kind << " " << g << " " << p;
                EXPECT_NEAR(o.ip, ip, 1e-8 * ip + 1e-17) << kind << " " << g << " " << p;
            }
        }
    }
}

TEST(Triode, JacobianMatchesCentralDifferences) {
    for (int kind : {trevak::kEcc83, trevak::kEcc82}) {
        for (double g : kVgk) {
            for (double p : kVpk) {
                const Out o = eval(kind, g, p);
                // Steps relative to the voltage keep rounding (eps I / h) and truncation (h^2 I''')
                // both near 1e-10 relative; no step crosses a branch boundary.
                const double hg = 1e-5 * std::max(1.0, std::abs(g));
                const double hp = 1e-5 * std::max(1.0, std::abs(p));
                const Out gp = eval(kind, g + hg, p), gm = eval(kind, g - hg, p);
                const Out pp = eval(kind, g, p + hp), pm = eval(kind, g, p - hp);
                const double fd[4] = {(gp.ig - gm.ig) / (2 * hg), (pp.ig - pm.ig) / (2 * hp),
                                      (gp.ip - gm.ip) / (2 * hg), (pp.ip - pm.ip) / (2 * hp)};
                for (int e = 0; e < 4; ++e)
                    EXPECT_NEAR(o.j[e], fd[e], 1e-6 * std::abs(fd[e]) + 1e-11)
                        << "kind " << kind << " Vgk " << g << " Vpk " << p << " J[" << e << "]";
                EXPECT_EQ(o.j[1], 0.0);
            }
        }
    }
}

// Each boundary is crossed with a step of 2e-9 V. Currents may change by that step times their
// slope, plus 1e-7 relative (the table meeting the closed form) or 1e-15 A (a cut-off dropping a
// current that is already that small); derivatives join likewise, except at Vpk = 0, where the
// plate current has a kink by design.
struct Boundary {
    const char* name;
    int kind;
    double vgk, vpk;
    bool alongVpk; // cross by moving Vpk instead of Vgk
    bool derivativeJoins;
};

const Boundary kBoundaries[] = {
    {"grid cut-off x=-20", trevak::kEcc83, -20 / 9.901, 100, false, true},
    {"grid table end x=35", trevak::kEcc83, 35 / 9.901, 100, false, true},
    {"ecc82 grid table end", trevak::kEcc82, 35 / 9.901, 100, false, true},
    {"ecc83 plate cut-off x=-40", trevak::kEcc83, -40 / 2.02928 - 1.5, 150, false, true},
    {"ecc83 plate table end x=35", trevak::kEcc83, 35 / 2.02928 - 3.0, 300, false, true},
    {"ecc83 Vpk=38", trevak::kEcc83, -0.5, 38, true, true},
    {"ecc83 Vpk=0", trevak::kEcc83, -0.5, 0, true, false},
    {"ecc82 Vpk=0", trevak::kEcc82, -0.5, 0, true, false},
    {"ecc82 cut-off y=-40", trevak::kEcc82,
     (-40 / 85.3 - 0.048239266763145196) * std::sqrt(992 + 200.0 * 200.0), 200, false, true},
    {"ecc82 softplus y=35", trevak::kEcc82,
     (35 / 85.3 - 0.048239266763145196) * std::sqrt(992 + 200.0 * 200.0), 200, false, true},
};

TEST(Triode, ContinuousAcrossBranchBoundaries) {
    for (const auto& b : kBoundaries) {
        const double e = 1e-9;
        const Out lo = b.alongVpk ? eval(b.kind, b.vgk, b.vpk - e) : eval(b.kind, b.vgk - e, b.vpk);
        const Out hi = b.alongVpk ? eval(b.kind, b.vgk, b.vpk + e) : eval(b.kind, b.vgk + e, b.vpk);
        const auto near = [](double a, double c, double rel, double abs) {
            return std::abs(a - c) <= rel * std::max(std::abs(a), std::abs(c)) + abs;
        };
        const int col = b.alongVpk ? 1 : 0;
        const double gSlope = std::max(std::abs(lo.j[col]), std::abs(hi.j[col]));
        const double pSlope = std::max(std::abs(lo.j[2 + col]), std::abs(hi.j[2 + col]));
        EXPECT_TRUE(near(lo.ig, hi.ig, 1e-7, 1e-15 + 2 * e * gSlope))
            << b.name << ": " << lo.ig << " " << hi.ig;
        EXPECT_TRUE(near(lo.ip, hi.ip, 1e-7, 1e-15 + 2 * e * pSlope))
            << b.name << ": " << lo.ip << " " << hi.ip;
        if (!b.derivativeJoins) continue;
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(near(lo.j[k], hi.j[k], 1e-6, 1e-14))
                << b.name << " J[" << k << "]: " << lo.j[k] << " " << hi.j[k];
    }
}

TEST(Triode, GridCurrentAtZeroBias) {
    const Out o = eval(trevak::kEcc83, 0.0, 100.0);
    EXPECT_NEAR(o.ig, 3.0370735940579828e-5 * std::pow(std::log(2.0), 1.314), 1e-19);
}

TEST(Triode, Ecc82GridCurrentIsFiftyThreePercentOfEcc83) {
    for (double g : kVgk) {
        const Out a = eval(trevak::kEcc83, g, 100), b = eval(trevak::kEcc82, g, 100);
        EXPECT_DOUBLE_EQ(b.ig, 0.53 * a.ig) << g;
        EXPECT_DOUBLE_EQ(b.j[0], 0.53 * a.j[0]) << g;
    }
    EXPECT_EQ(eval(trevak::kEcc82, -20 / 9.901 - 1e-9, 100).ig, 0.0);
    EXPECT_EQ(eval(trevak::kEcc83, -20 / 9.901 - 1e-9, 100).j[0], 0.0);
}

TEST(Triode, NoPlateCurrentWithoutPlateVoltage) {
    for (int kind : {trevak::kEcc83, trevak::kEcc82, 7}) {
        for (double g : {-30.0, -1.0, 0.0, 2.0, 50.0}) {
            for (double p : {0.0, -1e-12, -5.0, -300.0}) {
                const Out o = eval(kind, g, p);
                EXPECT_EQ(o.ip, 0.0) << kind << " " << g << " " << p;
                EXPECT_EQ(o.j[2], 0.0);
                EXPECT_EQ(o.j[3], 0.0);
            }
        }
    }
}

TEST(Triode, UnknownKindUsesEcc83Law) {
    const Out a = eval(trevak::kEcc83, -1.1, 140), b = eval(5, -1.1, 140);
    EXPECT_EQ(a.ip, b.ip);
    EXPECT_EQ(a.ig, b.ig);
}

// Operating points of the linearised stages; the quoted figures are rounded to the digits shown.
TEST(Triode, SmallSignalAtQuotedOperatingPoints) {
    struct Case {
        double va, ia, vgk, gm, rp;
    };
    for (const Case c : {Case{120, 0.00085, -0.9168, 1.3617e-3, 73438},
                         Case{125, 0.00072, -1.0676, 1.2163e-3, 82214}}) {
        double gm = 0, rp = 0;
        const double vgk = trevak::smallSignal(c.va, c.ia, gm, rp);
        EXPECT_NEAR(vgk, c.vgk, 5e-5);
        EXPECT_NEAR(gm, c.gm, 5e-8);
        EXPECT_NEAR(rp, c.rp, 0.5);
        // The operating point really carries ia, and gm / rp are the law's slopes there.
        const Out o = eval(trevak::kEcc83, vgk, c.va);
        EXPECT_NEAR(o.ip, c.ia, 1e-15);
        EXPECT_DOUBLE_EQ(gm, o.j[2]);
        EXPECT_DOUBLE_EQ(rp, 1 / o.j[3]);
    }
}

// Each device's currents and Jacobian rows at its own ports are exactly devFn's; the rest of the
// solver's rows (preset to 7) stays untouched.
template <size_t N>
void expectSingleValues(const dk::Dev (&devs)[N], const double* v, const double* i,
                        const double* jac) {
    for (const dk::Dev& d : devs) {
        const double vg = v[d.port0], vp = v[d.port0 + 1];
        const Out one = eval(d.kind, vg, vp);
        const std::string at = "kind " + std::to_string(d.kind) + " port " +
                               std::to_string(d.port0) + " at " + std::to_string(vg) + ", " +
                               std::to_string(vp);
        EXPECT_EQ(i[d.port0], one.ig) << at;
        EXPECT_EQ(i[d.port0 + 1], one.ip) << at;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 16; ++c)
                EXPECT_EQ(jac[(d.port0 + r) * 16 + c], c < 2 ? one.j[r * 2 + c] : 7.0)
                    << at << " row " << r << " col " << c;
    }
}

} // namespace

// The batch form the solver calls gives each device exactly devFn's currents and Jacobian, at its
// own ports: every operating point above, for five ECC83s and an ECC82 side by side, each at a
// different point; the rest of the solver's Jacobian rows stays untouched. The same with four of
// them in vector lanes.
TEST(Triode, BatchGivesEachDeviceItsSingleValues) {
    const int e83 = trevak::kEcc83, e82 = trevak::kEcc82;
    const dk::Dev devs[6] = {{e83, 0, 2}, {e82, 2, 2}, {e83, 4, 2},
                             {e83, 6, 2}, {e83, 8, 2}, {e83, 10, 2}};
    const int nv = static_cast<int>(std::size(kVgk)), np = static_cast<int>(std::size(kVpk));
    for (int a = 0; a < nv; ++a)
        for (int b = 0; b < np; ++b) {
            double v[12];
            for (int d = 0; d < 6; ++d) {
                v[2 * d] = kVgk[(a + 3 * d) % nv];
                v[2 * d + 1] = kVpk[(b + 5 * d) % np];
            }
            for (dk::DevBatchFn batch : {trevak::devBatch, trevak::devBatchWide}) {
                if (batch == trevak::devBatchWide && !dk::wideSupported()) continue;
                double i[12], jac[12 * 16];
                for (double& x : jac) x = 7.0;
                batch(devs, 6, v, i, jac);
                expectSingleValues(devs, v, i, jac);
            }
        }
}

// Four triodes in vector lanes: wherever the lanes take the devices they give devFn's bits, for
// any mix of types and any port layout; they decline only outside their region (a grid above its
// table, an ECC83 plate below 38 V or beyond its table), which they must decline, since the
// single-device laws take other branches there.
TEST(Triode, FourInLanesGiveTheSingleDeviceBits) {
    if (!dk::wideSupported()) GTEST_SKIP() << "no AVX on this machine";
    const int e83 = trevak::kEcc83, e82 = trevak::kEcc82;
    const dk::Dev layouts[3][4] = {{{e83, 0, 2}, {e83, 2, 2}, {e83, 4, 2}, {e82, 6, 2}},
                                   {{e82, 6, 2}, {e83, 0, 2}, {e83, 4, 2}, {e83, 2, 2}},
                                   {{e83, 2, 2}, {e83, 6, 2}, {e83, 0, 2}, {e83, 4, 2}}};
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> grid(-25.0, 3.5), plate(-2.0, 400.0);
    int taken = 0, trials = 0;
    for (const auto& devs : layouts)
        for (int trial = 0; trial < 400; ++trial, ++trials) {
            double v[8];
            for (int k = 0; k < 4; ++k) {
                v[2 * k] = trial < 200 ? grid(rng) : kVgk[(trial + k) % std::size(kVgk)];
                v[2 * k + 1] = trial < 200 ? plate(rng) : kVpk[(trial + 3 * k) % std::size(kVpk)];
            }
            double i[8], jac[8 * 16];
            for (double& x : jac) x = 7.0;
            const bool lanes = trevak::fourTriodesWide(devs, v, i, jac);
            bool inRegion = true;
            for (const dk::Dev& d : devs) {
                const double vg = v[d.port0], vp = v[d.port0 + 1];
                const double xp = 2.02928 * (vg + vp * 0.01);
                inRegion = inRegion && 9.901 * vg <= 35.0 &&
                           (d.kind == e82 || vp <= 0 || xp < -40 || (xp <= 35 && vp > 38));
            }
            ASSERT_EQ(lanes, inRegion) << "trial " << trial;
            if (!lanes) continue;
            ++taken;
            expectSingleValues(devs, v, i, jac);
        }
    EXPECT_GT(taken, trials / 4); // the lanes do take most operating points
}
