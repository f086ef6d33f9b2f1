// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Playback side against ngspice: the output triode's operating point after our warm-up and the
// responses from the dry and head inputs to the output, the feedback output and head 1's
// preamplifier, in the three modes with different buttons and knobs; once for the netlist our
// builder made and once for a hand transcription of the unit. Our netlist starts at the heads'
// winding terminals, and the windings with their load are in the drum's playback filter; the
// transcription of the unit has the windings, so it checks the two parts together.
#include "engine/circuits.h"
#include "engine/playback_head.h"
#include "tests/engine_circuits/reference_decks.h"
#include "tests/engine_circuits/settle.h"
#include "tests/engine_circuits/spice_from_net.h"
#include "tests/support/spice_circuits.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace circuittest;

struct Pb {
    trevak::Setting setting;
    trevak::Built built;
    Settled settled;
};

trevak::Setting echoSetting() {
    trevak::Setting s;
    s.mode = 0;
    s.bass = 0.2;
    s.treble = 0.9;
    s.volume = 0.6;
    const bool play[4] = {true, false, true, false}, feed[4] = {false, false, false, true};
    for (int k = 0; k < 4; ++k) s.play[k] = play[k], s.feed[k] = feed[k];
    return s;
}

trevak::Setting swellSetting() {
    trevak::Setting s;
    s.mode = 2;
    s.swell = 0.8;
    s.volume = 0.3;
    for (int k = 0; k < 4; ++k) s.play[k] = s.feed[k] = false;
    return s;
}

const int kSettings = 3;
const char* const kSettingNames[kSettings] = {"repeat, head 2", "echo, heads 1+3, feed 4",
                                              "swell, no buttons"};

// Each Setting is settled once (32000 solver steps) for all tests.
const Pb& settledPb(int which) {
    static const Pb pbs[kSettings] = {[] {
                                          Pb p;
                                          p.built = trevak::buildPb(trevak::Parts{}, p.setting);
                                          p.settled = settle(p.built, {0, 0, 0, 0, 0, 220});
                                          return p;
                                      }(),
                                      [] {
                                          Pb p;
                                          p.setting = echoSetting();
                                          p.built = trevak::buildPb(trevak::Parts{}, p.setting);
                                          p.settled = settle(p.built, {0, 0, 0, 0, 0, 220});
                                          return p;
                                      }(),
                                      [] {
                                          Pb p;
                                          p.setting = swellSetting();
                                          p.built = trevak::buildPb(trevak::Parts{}, p.setting);
                                          p.settled = settle(p.built, {0, 0, 0, 0, 0, 220});
                                          return p;
                                      }()};
    return pbs[which];
}

TEST(PbNgspice, SameNetlistSameOperatingPoint) {
    const Pb& p = settledPb(0);
    const double worst = expectSameOperatingPoint(p.built, p.settled);
    std::printf("playback side, same netlist: largest node voltage difference %.3g V\n", worst);
}

// V3's plate and cathode against the hand transcription within 1e-4 relative (well inside the
// 0.5 % required; only numerical differences remain), and its grid at 0 V DC.
TEST(PbNgspice, OutputTriodeOperatingPointMatchesTheUnit) {
    const Pb& p = settledPb(0);
    const SpiceResult ng = runNgspice(pbDeck(p.setting, -1), {}, 0);
    ASSERT_TRUE(ng.ok) << ng.log;
    const double vp = volts(p.built, p.settled, "p3"), vpRef = ng.op.at("p3");
    const double vk = volts(p.built, p.settled, "k3"), vkRef = ng.op.at("k3");
    EXPECT_NEAR(vp, vpRef, 1e-4 * vpRef);
    EXPECT_NEAR(vk, vkRef, 1e-4 * vkRef);
    EXPECT_NEAR(volts(p.built, p.settled, "G"), ng.op.at("g"), 1e-3);
    const double b2 = volts(p.built, p.settled, "B2p"), b2Ref = ng.op.at("b2p");
    std::printf("V3: Vp ours %.6f ngspice %.6f V, Ip ours %.6f ngspice %.6f mA, Vk ours %.6f "
                "ngspice %.6f V\n",
                vp, vpRef, (b2 - vp) / 47e3 * 1e3, (b2Ref - vpRef) / 47e3 * 1e3, vk, vkRef);
}

const char* const kNodes[] = {"out", "g5b", "h0", "p3"};

// Responses at one frequency from the dry input (0, at 1 kHz only) and the four heads (1..4) to
// every node of kNodes: ours and ngspice's for the transcription of the unit.
struct Responses {
    std::complex<double> ours[5][std::size(kNodes)], ref[5][std::size(kNodes)];
};

// From the voltage induced in a head (inputs 1..4) our model is the winding response times the
// netlist's response from the winding terminal; from the dry input the netlist alone.
Responses responsesAt(const Pb& p, const trevak::HeadWinding& winding, double hz) {
    Responses r{};
    const std::vector<std::string> nodes(std::begin(kNodes), std::end(kNodes));
    for (int input = hz > 1000 ? 1 : 0; input <= 4; ++input) {
        const SpiceResult ng = runNgspice(pbDeck(p.setting, input), nodes, hz);
        EXPECT_TRUE(ng.ok) << ng.log;
        if (!ng.ok) continue;
        const std::complex<double> w = input >= 1 ? winding.at(hz) : 1.0;
        for (size_t j = 0; j < std::size(kNodes); ++j) {
            r.ours[input][j] = w * transfer(p.built, p.settled, input, kNodes[j], hz);
            r.ref[input][j] = ng.ac.at(lower(kNodes[j]));
        }
    }
    return r;
}

// Responses are compared in dB and phase when they are not negligible; those through open contacts
// (1e11 ohm) only as being negligible in both. The transcription quotes gm and rp of the linearised
// stages to five digits, which leaves about 1e-4 dB: the bounds of 0.01 dB and 0.05 degrees lie
// well inside the 0.1 dB required (the winding adds 1.2 dB at 12 kHz). Our winding response takes
// its load with the head buttons off and the buses at signal ground, and the drum holds a head's
// terminal, so crosstalk from the buses back through a head's preamplifier into its winding is
// not modelled: above 1 kHz only a head's own route is compared (responses within 20 dB of the
// strongest head response at that node). At 33 kHz the winding resonates with its load (Q about
// 14, more than 20 dB up), where the small difference between the two loads shows most: there the
// bounds are 0.1 dB and 1 degree.
TEST(PbNgspice, SmallSignalResponsesMatchTheUnit) {
    const trevak::HeadWinding winding{trevak::Parts{}};
    for (int which = 0; which < kSettings; ++which) {
        const Pb& p = settledPb(which);
        for (double hz : {1000.0, 12000.0, 33000.0}) {
            const Responses r = responsesAt(p, winding, hz);
            const bool resonance = hz > 20000, crosstalkToo = hz <= 1000;
            double worstDb = 0, worstDeg = 0;
            for (size_t j = 0; j < std::size(kNodes); ++j) {
                double strongest = 0;
                for (int input = 1; input <= 4; ++input)
                    strongest = std::max(strongest, std::abs(r.ref[input][j]));
                for (int input = hz > 1000 ? 1 : 0; input <= 4; ++input) {
                    const std::complex<double> ours = r.ours[input][j], ref = r.ref[input][j];
                    const std::string what = std::string(kSettingNames[which]) + ": input " +
                                             std::to_string(input) + " -> " + kNodes[j] + " at " +
                                             std::to_string(static_cast<int>(hz)) + " Hz";
                    if (std::abs(ref) < 1e-6) {
                        EXPECT_LT(std::abs(ours), 1e-6) << what;
                        continue;
                    }
                    if (!crosstalkToo && std::abs(ref) < 0.1 * strongest) continue;
                    const double db = 20 * std::log10(std::abs(ours) / std::abs(ref));
                    const double deg = std::abs(std::arg(ours / ref)) * 180 / std::numbers::pi;
                    EXPECT_NEAR(db, 0.0, resonance ? 0.1 : 0.01) << what;
                    EXPECT_LT(deg, resonance ? 1.0 : 0.05) << what;
                    worstDb = std::max(worstDb, std::fabs(db));
                    worstDeg = std::max(worstDeg, deg);
                }
            }
            std::printf("%s at %.0f Hz, with the head windings, vs the unit: largest difference "
                        "%.2g dB, %.2g degrees\n",
                        kSettingNames[which], hz, worstDb, worstDeg);
        }
    }
}

TEST(PbNgspice, SameNetlistSameResponses) {
    const Pb& p = settledPb(0);
    for (int input = 0; input <= 4; ++input) {
        std::vector<std::string> nodes;
        for (const char* n : kNodes) nodes.push_back(spiceNode(p.built.net.names.at(n)));
        const SpiceResult ng = runNgspice(deckFromBuilt(p.built, p.settled.u, input), nodes, 1000);
        ASSERT_TRUE(ng.ok) << ng.log;
        for (const char* n : kNodes) {
            const auto ours = transfer(p.built, p.settled, input, n, 1000);
            const auto ref = ng.ac.at(spiceNode(p.built.net.names.at(n)));
            EXPECT_NEAR(std::abs(ours - ref), 0.0, 1e-4 * std::abs(ref) + 1e-12)
                << input << " " << n;
        }
    }
}

} // namespace
