// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/circuits.h"
#include "engine/helpers.h"
#include "engine/triode.h"

namespace trevak {

// Input triode V4a, Dry trimmer and Input pot, mixer V5a/V5b (the second grid driven by the
// playback side's feedback), record equaliser, record amplifier V6 (ECC82) and the record head.
// The element order defines node, state and port numbering and must not change.
Built buildRec(const Parts& p, const Setting& s) {
    Built b;
    Helpers h(b, p);
    dk::Net& n = h.net;

    h.src("B1", 1.0, 1);
    h.src("B2", 1.0, 2);
    h.src("B3", 1.0, 3);
    h.src("in", 1.0, 0);
    n.r("in", "0", p.rInLoad);
    n.c("in", "g4", p.cIn);
    n.r("g4", "0", p.rV4aGrid);
    h.tri(kEcc83, "g4", "p4", "0"); // V4a, cathode grounded
    n.r("B3", "p4", p.rV4aPlate);
    h.group(0);

    n.c("p4", "p1", p.cV4aOut);
    h.pot("p1", "dry", "0", p.potDry, s, &Setting::dry, Taper::linear);
    // The playback mixer (rMixDry into rMixFoot) loads the dry tap.
    n.r("dry", "0", p.rMixDry + p.rMixFoot);
    n.r("p1", "n6", p.rMixIn);
    n.c("p1", "n6", p.cMixIn);
    h.pot("n6", "iw", "0", p.potInput, s, &Setting::input, Taper::log);
    n.c("iw", "g5a", p.cV5aIn);
    n.r("g5a", "0", p.rV5aGrid);
    h.tri(kEcc83, "g5a", "pm", "k5a"); // V5a
    n.r("k5a", "0", p.rV5Cathode);
    h.src("g5b", 1.0, 4);              // feedback voltage from the playback side
    h.tri(kEcc83, "g5b", "pm", "k5b"); // V5b, plate shared with V5a
    n.r("k5b", "0", p.rV5Cathode);
    n.r("B2", "pm", p.rV5Plate);
    h.group(1);

    n.c("pm", "r1", p.cV5Out);
    n.r("r1", "0", p.rRecIn);
    n.r("r1", "x6", p.rEqSeries);
    n.c("r1", "x6", p.cEqSeries);
    n.r("x6", "y6", p.rEqShunt);
    n.r("y6", "0", p.rEqFoot);
    n.c("y6", "0", p.cEqFoot);
    h.tri(kEcc82, "x6", "p6", "k6"); // V6, record amplifier
    n.r("B1", "p6", p.rV6Plate);
    n.r("k6", "0", p.rV6Cathode);
    n.c("k6", "0", p.cV6Cathode);
    n.c("p6", "q6", p.cV6Out);
    n.r("q6", "tr", p.rRecFeed);
    n.r("tr", "trl", p.rRecHead);
    h.coil("trl", "trs", p.lRecHead);
    n.r("trs", "0", 1.0); // current sense: V("trs") in volts is the head current in amperes
    h.group(2);

    n.out("trs", "0");
    n.out("dry", "0");
    return b;
}

} // namespace trevak
