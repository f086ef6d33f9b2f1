// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Element order of both netlists, transcribed from the unit's parts list: the order fixes the
// numbering of states, so it must not drift, and some parts (interelectrode capacitances, 1e11 ohm
// leaks) are too small to show in any response.
#include "engine/circuits.h"
#include "tests/engine_circuits/net_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using circuittest::headNode;
using circuittest::nodeNames;

// Writes each element as "a-b" from the node names, in list order, so a comparison catches both a
// moved element and a swapped orientation ("0-k4b" and "k4b-0" differ).
std::vector<std::string> pairsOf(const dk::Net& net, const std::vector<dk::Net::R2>& list) {
    const auto names = nodeNames(net);
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(names[e.a] + "-" + names[e.b]);
    return out;
}

// Only the values, in list order. The pairs alone cannot tell apart two elements on the same
// nodes, so the capacitor checks also compare values.
std::vector<double> valuesOf(const std::vector<dk::Net::R2>& list) {
    std::vector<double> out;
    for (const auto& e : list) out.push_back(e.v);
    return out;
}

// Uses the default Setting. The two "dry-0" resistors are the Dry pot's lower half, then the mix
// resistors to ground. The record tests pick between them with resistorBetween's index.
TEST(ElementOrder, RecordSide) {
    const trevak::Parts p;
    const dk::Net n = trevak::buildRec(p, trevak::Setting{}).net;
    EXPECT_EQ(pairsOf(n, n.res),
              (std::vector<std::string>{"in-0",  "g4-0",  "B3-p4",  "p1-dry", "dry-0", "dry-0",
                                        "p1-n6", "n6-iw", "iw-0",   "g5a-0",  "k5a-0", "k5b-0",
                                        "B2-pm", "r1-0",  "r1-x6",  "x6-y6",  "y6-0",  "B1-p6",
                                        "k6-0",  "q6-tr", "tr-trl", "trs-0"}));
    // V4a's cathode is node 0, so its grid-cathode capacitance shows as "g4-0" between cIn and
    // cGP.
    EXPECT_EQ(pairsOf(n, n.cap),
              (std::vector<std::string>{"in-g4", "g4-0", "g4-p4", "p4-p1", "p1-n6", "iw-g5a",
                                        "g5a-k5a", "g5a-pm", "g5b-k5b", "g5b-pm", "pm-r1", "r1-x6",
                                        "y6-0", "x6-k6", "x6-p6", "k6-0", "p6-q6"}));
    EXPECT_EQ(valuesOf(n.cap),
              (std::vector<double>{p.cIn, p.cGK, p.cGP, p.cV4aOut, p.cMixIn, p.cV5aIn, p.cGK, p.cGP,
                                   p.cGK, p.cGP, p.cV5Out, p.cEqSeries, p.cEqFoot, p.cGK, p.cGP,
                                   p.cV6Cathode, p.cV6Out}));
}

// Builds the expected lists the way the netlist is laid out: the per-head block four times over,
// with h0 to h3, then the shared part.
TEST(ElementOrder, PlaybackSide) {
    const trevak::Parts p;
    const dk::Net n = trevak::buildPb(p, trevak::Setting{}).net;
    std::vector<std::string> res, cap;
    std::vector<double> capValues;
    for (int k = 0; k < 4; ++k) {
        const auto h = [k](const char* prefix) { return headNode(prefix, k); };
        // Nine resistors per head. "pp-0" comes twice: the stage's linearised plate resistance
        // first, then rPrePlate, in the order the playback test indexes them.
        for (const std::string& e :
             {h("pg") + "-0", h("pp") + "-0", h("pp") + "-0", h("ts") + "-0",
              h("h") + "-" + h("sw"), h("sw") + "-0", h("sw") + "-W", h("h") + "-T", h("h") + "-B"})
            res.push_back(e);
        // Five capacitors per head, with cGP as the preamplifier's grid-plate capacitance.
        for (const std::string& e :
             {h("hb") + "-" + h("pg"), h("pg") + "-" + h("pp"), h("pp") + "-" + h("ts"),
              h("pp") + "-0", h("pp") + "-" + h("h")})
            cap.push_back(e);
        for (double v : {p.cPreIn, p.cGP, p.cPreTap, p.cPrePlate, p.cPreOut})
            capValues.push_back(v);
    }
    // The 36 shared resistors. "0-k4b" keeps its reversed orientation: it is the cathode
    // follower's plate resistance, with ground first like its transconductance.
    for (const char* e :
         {"T-N",   "N-0",   "B-X",    "X-0",   "G-0",    "G-X",   "G-W",    "F-N",    "W-0",
          "F-0",   "F-lt",  "lt-0",   "lt-lw", "lw-lb",  "lb-0",  "g5b-0",  "B2p-p3", "k3-0",
          "t1-b4", "b4-bw", "bw-b5",  "b5-0",  "bw-vo",  "tt-tw", "tw-tb",  "tw-vo",  "vo-vw",
          "vw-0",  "vw-mx", "dry-mx", "mx-0",  "g4b-bs", "0-k4b", "k4b-bs", "bs-0",   "out-0"})
        res.push_back(e);
    // The follower's plate is ground, so its grid-plate capacitance is a second "g4b-0". Only its
    // value, cGP, sets it apart from cV4bGrid just before.
    for (const char* e : {"lw-g5b", "g5b-0", "G-k3", "G-p3", "k3-0", "p3-t1", "b4-bw", "bw-b5",
                          "t1-tt", "tb-0", "mx-g4b", "g4b-0", "g4b-k4b", "g4b-0", "k4b-out"})
        cap.push_back(e);
    for (double v :
         {p.cFbOut, p.cFbGrid, p.cGK, p.cGP, p.cV3Cathode, p.cV3Out, p.cBassTop, p.cBassFoot,
          p.cTrebleIn, p.cTrebleFoot, p.cV4bIn, p.cV4bGrid, p.cGK, p.cGP, p.cOut})
        capValues.push_back(v);
    // Whole-vector equality, so any insertion, deletion or reordering fails the test.
    EXPECT_EQ(pairsOf(n, n.res), res);
    EXPECT_EQ(pairsOf(n, n.cap), cap);
    EXPECT_EQ(valuesOf(n.cap), capValues);
}

} // namespace
