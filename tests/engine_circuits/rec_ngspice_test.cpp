// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Record side against ngspice: the operating point after our warm-up and the 1 kHz small-signal
// responses, once for the netlist our builder made (solver and device law on the same circuit)
// and once for a hand transcription of the unit (the builder's nodes, ports and values).
#include "engine/circuits.h"
#include "tests/engine_circuits/reference_decks.h"
#include "tests/engine_circuits/settle.h"
#include "tests/engine_circuits/spice_from_net.h"
#include "tests/support/spice_circuits.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace circuittest;

double dB(std::complex<double> z) {
    return 20 * std::log10(std::abs(z));
}
double degrees(std::complex<double> z) {
    return std::arg(z) * 180 / std::numbers::pi;
}
double phaseGap(std::complex<double> a, std::complex<double> b) {
    return std::abs(std::arg(a / b)) * 180 / std::numbers::pi;
}

struct Rec {
    trevak::Setting setting;
    trevak::Built built;
    Settled settled;
};

// Settling takes 32000 solver steps; each Setting is settled once for all tests.
const Rec& settledRec(int which) {
    static const Rec recs[2] = {[] {
                                    Rec r;
                                    r.built = trevak::buildRec(trevak::Parts{}, r.setting);
                                    return r;
                                }(),
                                [] {
                                    Rec r;
                                    r.setting.input = 0.8;
                                    r.setting.dry = 0.2;
                                    r.built = trevak::buildRec(trevak::Parts{}, r.setting);
                                    return r;
                                }()};
    static Settled settled[2] = {settle(recs[0].built, {0, 280, 220, 160, 0}),
                                 settle(recs[1].built, {0, 280, 220, 160, 0})};
    static Rec withState[2] = {Rec{recs[0].setting, recs[0].built, settled[0]},
                               Rec{recs[1].setting, recs[1].built, settled[1]}};
    return withState[which];
}

// Same netlist in ngspice: every node voltage of the settled point. Capacitors are open at DC, so
// the settled transient must land on ngspice's .op; what is left is the solver's Newton tolerance
// (1e-5 V on the ports, 1e-4 V relaxed), which leaves tens of microvolts on some nodes, and the
// table interpolation (about 1e-8 relative).
TEST(RecNgspice, SameNetlistSameOperatingPoint) {
    const Rec& r = settledRec(0);
    const double worst = expectSameOperatingPoint(r.built, r.settled);
    std::printf("record side, same netlist: largest node voltage difference %.3g V\n", worst);
}

// The transcription is the same circuit, so only numerical differences may remain (measured: tens
// of microvolts). The bound, 1e-4 relative, sits well inside the 0.5 % the plate voltages must meet
// and still sees a misplaced resistor.
constexpr double kDcRel = 1e-4;

// The hand transcription: plate voltages of V4a, V5a/V5b and V6, and their cathodes.
TEST(RecNgspice, OperatingPointMatchesTheUnit) {
    const Rec& r = settledRec(0);
    const SpiceResult ng = runNgspice(recDeck(r.setting, -1), {}, 0);
    ASSERT_TRUE(ng.ok) << ng.log;
    struct Stage {
        const char* tube;
        const char* plate;
        const char* cathode;
        const char* supply;
        double load; // plate load, ohm
    };
    const Stage stages[] = {{"V4a", "p4", "0", "B3", 100e3},
                            {"V5a+V5b", "pm", "k5a", "B2", 47e3},
                            {"V6", "p6", "k6", "B1", 47e3}};
    std::printf("%-8s %12s %12s %12s %12s %12s\n", "tube", "Vp ours", "Vp ngspice", "Ip ours mA",
                "Ip ngspice", "Vk ours");
    for (const auto& s : stages) {
        const double vp = volts(r.built, r.settled, s.plate);
        const double vpRef = ng.op.at(lower(s.plate));
        EXPECT_NEAR(vp, vpRef, kDcRel * vpRef) << s.tube;
        double vk = 0;
        if (std::string(s.cathode) != "0") {
            vk = volts(r.built, r.settled, s.cathode);
            EXPECT_NEAR(vk, ng.op.at(lower(s.cathode)), kDcRel * ng.op.at(lower(s.cathode)))
                << s.tube;
        }
        const double supply = volts(r.built, r.settled, s.supply);
        const double supplyRef = ng.op.at(lower(s.supply));
        std::printf("%-8s %12.6f %12.6f %12.6f %12.6f %12.6f\n", s.tube, vp, vpRef,
                    (supply - vp) / s.load * 1e3, (supplyRef - vpRef) / s.load * 1e3, vk);
    }
    EXPECT_NEAR(volts(r.built, r.settled, "k5b"), ng.op.at("k5b"), kDcRel * ng.op.at("k5b"));
    EXPECT_NEAR(volts(r.built, r.settled, "x6"), ng.op.at("x6"), 1e-3);
}

struct AcCase {
    int input;
    const char* node;
};
const AcCase kAc[] = {{0, "trs"}, {0, "dry"}, {0, "p6"}, {0, "pm"}, {4, "trs"}};

// 1 kHz responses from the signal and the feedback input, linearised at the settled point, in both
// Settings, against ngspice's AC analysis of the hand transcription. Measured differences are
// about 1e-4 dB; the bounds of 0.01 dB and 0.05 degrees lie well inside the 0.1 dB required and
// still see a capacitor moved to a neighbouring node (0.05 dB, 0.2 degrees).
TEST(RecNgspice, SmallSignalResponsesMatchTheUnit) {
    for (int which = 0; which < 2; ++which) {
        const Rec& r = settledRec(which);
        for (int input : {0, 4}) {
            std::vector<std::string> nodes;
            for (const auto& c : kAc)
                if (c.input == input) nodes.push_back(c.node);
            const SpiceResult ng = runNgspice(recDeck(r.setting, input), nodes, 1000);
            ASSERT_TRUE(ng.ok) << ng.log;
            for (const auto& node : nodes) {
                const auto ours = transfer(r.built, r.settled, input, node, 1000);
                const auto ref = ng.ac.at(node);
                EXPECT_NEAR(dB(ours), dB(ref), 0.01) << which << " " << input << " -> " << node;
                EXPECT_LT(phaseGap(ours, ref), 0.05) << which << " " << input << " -> " << node;
                std::printf("setting %d, input %d -> %-4s ours %9.4f dB %8.3f deg, ngspice %9.4f "
                            "dB %8.3f deg\n",
                            which, input, node.c_str(), dB(ours), degrees(ours), dB(ref),
                            degrees(ref));
            }
        }
    }
}

// The same responses from the generated deck: our small-signal analysis against ngspice's on the
// identical netlist and operating point.
TEST(RecNgspice, SameNetlistSameResponses) {
    const Rec& r = settledRec(0);
    for (int input : {0, 4}) {
        std::vector<std::string> nodes;
        for (const auto& c : kAc)
            if (c.input == input) nodes.push_back(spiceNode(r.built.net.names.at(c.node)));
        const SpiceResult ng = runNgspice(deckFromBuilt(r.built, r.settled.u, input), nodes, 1000);
        ASSERT_TRUE(ng.ok) << ng.log;
        for (const auto& c : kAc) {
            if (c.input != input) continue;
            const auto ours = transfer(r.built, r.settled, input, c.node, 1000);
            const auto ref = ng.ac.at(spiceNode(r.built.net.names.at(c.node)));
            EXPECT_NEAR(std::abs(ours - ref), 0.0, 1e-4 * std::abs(ref)) << input << " " << c.node;
        }
    }
}

} // namespace
