// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/playback_head.h"

#include "dk/analysis.h"
#include "engine/built.h"
#include "engine/triode.h"

#include <algorithm>
#include <utility>

namespace trevak {

namespace {

// Head button contacts: to the feedback bus "T" and to the playback bus "B".
bool feedsBack(const Setting& s, int k) {
    return s.feed[k];
}
bool plays(const Setting& s, int k) {
    return s.play[k];
}

} // namespace

std::string headNode(const char* prefix, int k) {
    std::string node(prefix);
    node += std::to_string(k);
    return node;
}

void addWinding(Helpers& h, int k, int input) {
    const Parts& p = h.parts;
    const std::string ha = headNode("ha", k), hb = headNode("hb", k);
    h.src(ha, p.rPlayHead, input);
    h.coil(ha, hb, p.lPlayHead);
    h.net.c(hb, "0", p.cPlayHead);
}

void addPreampStage(Helpers& h, int k, double gm, double rp) {
    const Parts& p = h.parts;
    dk::Net& n = h.net;
    const std::string hb = headNode("hb", k), pg = headNode("pg", k), pp = headNode("pp", k),
                      ts = headNode("ts", k), hk = headNode("h", k);
    n.c(hb, pg, p.cPreIn);
    n.r(pg, "0", p.rPreGrid);
    h.vccs(pp, "0", pg, "0", gm); // inverting: grid voltage pulls current out of the plate
    n.r(pp, "0", rp);
    n.c(pg, pp, p.cGP);
    n.r(pp, "0", p.rPrePlate);
    n.c(pp, ts, p.cPreTap);
    // The tap resistor to ground is the pot's share at preTapPos, held at 1 ohm at least, so a
    // position of 0 still leaves a finite resistor in the net.
    n.r(ts, "0", std::max(1.0, p.potPreTap * p.preTapPos));
    n.c(pp, "0", p.cPrePlate);
    n.c(pp, hk, p.cPreOut);
}

void addHeadControls(Helpers& h, const Setting& s, int k) {
    const Parts& p = h.parts;
    const std::string hk = headNode("h", k), sw = headNode("sw", k);
    h.pot(hk, sw, "0", p.potHead, p.headPotPos, Taper::linear);
    h.net.r(sw, "W", p.rSwellBus);
    // The predicate with k lets each contact follow head k's button in s, with rHeadButton and
    // rOpen as its two resistances, so one builder serves every head.
    h.contact(hk, "T", s, p.rHeadButton, p.rOpen, feedsBack, k);
    h.contact(hk, "B", s, p.rHeadButton, p.rOpen, plays, k);
}

// Stage and controls meet only at node "h"k, so each can also be built alone through
// addPreampStage and addHeadControls.
void addPreamp(Helpers& h, const Setting& s, int k, double gm, double rp) {
    addPreampStage(h, k, gm, rp);
    addHeadControls(h, s, k);
}

HeadWinding::HeadWinding(const Parts& p) {
    Built b;
    Helpers h(b, p);
    Setting buttonsOff;
    // Every button is off, so both contacts take their state from this fixed Setting and the
    // response never follows the user's buttons.
    for (int k = 0; k < 4; ++k) buttonsOff.play[k] = buttonsOff.feed[k] = false;
    double gm, rp;
    // gm and rp linearise the ECC83 at the preamplifier's operating voltage and current; the
    // returned grid voltage is not needed here.
    smallSignal(p.preOpV, p.preOpI, gm, rp);
    addWinding(h, 0, 0);
    addPreamp(h, buttonsOff, 0, gm, rp);
    // The buses that the pot and the buttons reach go to ground through rClosed, so the
    // preamplifier output sees them at signal ground.
    for (const char* bus : {"W", "T", "B"}) b.net.r(bus, "0", p.rClosed);
    net_ = std::move(b.net);
    // terminal_ is the net's index for node "hb0", where at() reads the response.
    terminal_ = net_.names.at(headNode("hb", 0));
}

std::complex<double> HeadWinding::at(double hz) const {
    return dk::acResponse(net_, {}, {}, hz, 0, terminal_, 0);
}

} // namespace trevak
