// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/circuits.h"
#include "engine/helpers.h"
#include "engine/playback_head.h"
#include "engine/triode.h"

namespace trevak {

namespace {

// The mode switch's contacts are resistors so that the topology never depends on the Setting.
// Echo (0): the grid takes the playback bus, no feedback. Repeat (1): the same plus feedback.
// Swell (2): the grid takes the swell bus, with feedback. Any other mode follows the rules:
// G-X opens and G-W closes only in Swell, F-N is open only in Echo.
bool gridTakesPlaybackBus(const Setting& s, int) { // "G" - "X"
    return s.mode != 2;
}
bool gridTakesSwellBus(const Setting& s, int) { // "G" - "W"
    return s.mode == 2;
}
bool feedbackClosed(const Setting& s, int) { // "F" - "N"
    return s.mode != 0;
}

// Head k as the playback side sees it: the drum delivers the voltage at the winding's terminal
// "hb"k (the winding and its load are part of the drum's playback filter), which drives the
// preamplifier through a 1 ohm source like every other input of the circuit.
void addHead(Helpers& h, const Setting& s, int k, double gm, double rp) {
    h.src(headNode("hb", k), 1.0, k + 1);
    addPreamp(h, s, k, gm, rp);
}

// Everything behind the four head outputs "h"k: head buttons' buses, mode switch, feedback network
// with the Length of swell pot, output triode V3 (the only nonlinear device), tone controls,
// Volume, dry mixer and the output cathode follower V4b (linearised); outputs out and g5b.
void addBehindHeads(Helpers& h, const Setting& s) {
    const Parts& p = h.parts;
    dk::Net& n = h.net;
    n.r("T", "N", p.rFbDivTop);
    n.r("N", "0", p.rFbDivFoot);
    n.r("B", "X", p.rOutDivTop);
    n.r("X", "0", p.rOutDivFoot);
    n.r("G", "0", p.rV3Grid);
    h.contact("G", "X", s, p.rClosed, p.rOpen, gridTakesPlaybackBus);
    h.contact("G", "W", s, p.rClosed, p.rOpen, gridTakesSwellBus);
    h.contact("F", "N", s, p.rClosed, p.rOpen, feedbackClosed);
    n.r("W", "0", p.rOpen);
    n.r("F", "0", p.rOpen);
    h.pot("F", "lt", "0", p.potFbTrim, p.fbTrimPos, Taper::linear);
    h.pot("lt", "lw", "lb", p.potSwell, s, &Setting::swell, Taper::linear);
    n.r("lb", "0", p.rSwellFoot);
    n.c("lw", "g5b", p.cFbOut);
    n.c("g5b", "0", p.cFbGrid);
    n.r("g5b", "0", p.rFbGrid);

    h.src("B2p", 1.0, 5);
    h.tri(kEcc83, "G", "p3", "k3"); // V3, output triode
    n.r("B2p", "p3", p.rV3Plate);
    n.r("k3", "0", p.rV3Cathode);
    n.c("k3", "0", p.cV3Cathode);
    n.c("p3", "t1", p.cV3Out);
    h.group(0);

    n.r("t1", "b4", p.rToneIn);
    h.pot("b4", "bw", "b5", p.potBass, s, &Setting::bass, Taper::linear);
    n.r("b5", "0", p.rBassFoot);
    n.c("b4", "bw", p.cBassTop);
    n.c("bw", "b5", p.cBassFoot);
    n.r("bw", "vo", p.rBassOut);
    n.c("t1", "tt", p.cTrebleIn);
    h.pot("tt", "tw", "tb", p.potTreble, s, &Setting::treble, Taper::linear);
    n.c("tb", "0", p.cTrebleFoot);
    n.r("tw", "vo", 1.0);
    h.pot("vo", "vw", "0", p.potVolume, s, &Setting::volume, Taper::log);
    n.r("vw", "mx", p.rMixEcho);
    n.r("dry", "mx", p.rMixDry);
    n.r("mx", "0", p.rMixFoot);
    n.c("mx", "g4b", p.cV4bIn);
    n.c("g4b", "0", p.cV4bGrid);
    n.r("g4b", "bs", p.rV4bGrid);

    // Output cathode follower: plate at signal ground, so the transconductance drives the cathode.
    double gmF, rpF;
    smallSignal(p.v4bOpV, p.v4bOpI, gmF, rpF);
    h.vccs("0", "k4b", "g4b", "k4b", gmF);
    n.r("0", "k4b", rpF);
    n.c("g4b", "k4b", p.cGK);
    n.c("g4b", "0", p.cGP);
    n.r("k4b", "bs", p.rV4bBias);
    n.r("bs", "0", p.rV4bFoot);
    n.c("k4b", "out", p.cOut);
    n.r("out", "0", p.rOutLoad);

    n.out("out", "0");
    n.out("g5b", "0");
}

} // namespace

// Four heads with preamplifiers, then what lies behind them. The element order must not change.
Built buildPb(const Parts& p, const Setting& s) {
    Built b;
    Helpers h(b, p);
    h.src("dry", 1.0, 0);
    double gm, rp;
    smallSignal(p.preOpV, p.preOpI, gm, rp);
    for (int k = 0; k < 4; ++k) addHead(h, s, k, gm, rp);
    addBehindHeads(h, s);
    return b;
}

Built buildPbBehindHeads(const Parts& p, const Setting& s, double headOhms) {
    Built b;
    Helpers h(b, p);
    h.src("dry", 1.0, 0);
    for (int k = 0; k < 4; ++k) {
        h.src(headNode("h", k), headOhms, k + 1);
        addHeadControls(h, s, k);
    }
    addBehindHeads(h, s);
    for (int k = 0; k < 4; ++k) b.net.out(headNode("h", k), "0");
    return b;
}

} // namespace trevak
