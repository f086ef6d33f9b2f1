// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// One playback head of the unit: its winding and its preamplifier as netlist pieces, and the
// response of the winding at its terminal under the preamplifier's load.
//
// The winding's inductance and capacitance with that load resonate near 33 kHz, far above the
// audio band. The playback side runs at the base rate (down to 22 kHz at a 44.1 kHz host), where
// the trapezoidal rule would fold that resonance to 0.36 of the rate, into the audible treble and
// into the echo loop. So the winding's exact analogue response goes into the drum's playback
// filter, designed at the drum rate (twice the base rate below 88 kHz), and the playback side
// starts at the winding's terminal.

#include "dk/netlist.h"
#include "engine/helpers.h"
#include "engine/parts.h"
#include "engine/setting.h"

#include <complex>
#include <string>

namespace trevak {

// Node name of head k (0 for head 1 .. 3 for head 4): the prefix with the digit k appended.
std::string headNode(const char* prefix, int k);

// Head k's winding: input `input` (the voltage induced in the head, volts) behind rPlayHead and
// lPlayHead to the terminal "hb"k, with cPlayHead from the terminal to ground.
void addWinding(Helpers& h, int k, int input);

// Head k's preamplifier from the terminal "hb"k: input coupling, the stage linearised at its
// operating point (transconductance gm, plate resistance rp), the tap and output coupling to "h"k,
// the level pot into the swell bus "W" and the two head buttons to "T" and "B": the stage, then
// the controls.
void addPreamp(Helpers& h, const Setting& s, int k, double gm, double rp);
// The stage alone: from "hb"k through the output coupling to "h"k.
void addPreampStage(Helpers& h, int k, double gm, double rp);
// The controls alone: from "h"k the level pot into "W" and the buttons to "T" and "B".
void addHeadControls(Helpers& h, const Setting& s, int k);

// Voltage at a head's terminal per volt induced in the head: the winding driving its preamplifier.
// The preamplifier's output sees its level pot and the buses at signal ground. How the buttons and
// the mode really load it moves the terminal voltage by less than 0.001 dB in the audio band and
// by less than 0.1 dB at the resonance, because the stage's gain, and with it the Miller
// capacitance at its grid, hardly depends on that load. Independent of the Setting.
class HeadWinding {
public:
    explicit HeadWinding(const Parts& p);
    // The complex response at hz (analogue: no discretisation). Allocates; not for the audio path.
    std::complex<double> at(double hz) const;

private:
    dk::Net net_;
    int terminal_ = 0;
};

} // namespace trevak
