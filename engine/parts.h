// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Fixed component values of the modelled unit: resistors (ohm), capacitors (F), inductances (H),
// pot positions (0..1), tube operating points (V, A), supplies (V) and switch contacts (ohm).
// The engine fills one copy with these defaults when it is constructed and never changes it.
// Per-head nodes are written prefix + k, k = 0 for head 1 .. 3 for head 4.

namespace trevak {

struct Parts {
    // Record side: input triode V4a and the taps for the dry signal and the mixer.
    double rInLoad = 47000;    // "in" - ground, input load
    double cIn = 4.7e-8;       // "in" - "g4", input coupling
    double rV4aGrid = 1e6;     // "g4" - ground, grid leak
    double rV4aPlate = 100000; // "B3" - "p4", plate load
    double cV4aOut = 4.7e-8;   // "p4" - "p1"
    double potDry = 1e6;       // Dry trimmer "p1" - wiper "dry" - ground
    double dryNominal = 0.67;  // Dry position used while the engine calibrates
    double rMixIn = 100000;    // "p1" - "n6"
    double cMixIn = 8.2e-10;   // "p1" - "n6", across rMixIn
    double potInput = 500000;  // Input pot (log) "n6" - wiper "iw" - ground
    // Mixer V5a/V5b with the feedback input from the playback side.
    double cV5aIn = 1e-8;      // "iw" - "g5a"
    double rV5aGrid = 1e6;     // "g5a" - ground
    double rV5Cathode = 560;   // "k5a" - ground and "k5b" - ground
    double rV5Plate = 47000;   // "B2" - "pm", shared mixer plate load
    double cFbOut = 1e-8;      // playback: "lw" - "g5b"
    double cFbGrid = 4.7e-10;  // playback: "g5b" - ground
    double rFbGrid = 1e6;      // playback: "g5b" - ground
    double potFbTrim = 250000; // playback: feedback trimmer "F" - wiper "lt" - ground
    double fbTrimPos = 0.35;   // position of potFbTrim
    double potSwell = 250000;  // playback: Length of swell (linear) "lt" - wiper "lw" - "lb"
    double rSwellFoot = 47000; // playback: "lb" - ground
    // Record equaliser, record amplifier V6 and record head.
    double cV5Out = 4.7e-8;     // "pm" - "r1"
    double rRecIn = 500000;     // "r1" - ground
    double rEqSeries = 330000;  // "r1" - "x6"
    double cEqSeries = 1.5e-10; // "r1" - "x6", across rEqSeries
    double rEqShunt = 120000;   // "x6" - "y6"
    double rEqFoot = 560000;    // "y6" - ground
    double cEqFoot = 1e-8;      // "y6" - ground
    double rV6Plate = 47000;    // "B1" - "p6"
    double rV6Cathode = 1500;   // "k6" - ground
    double cV6Cathode = 2.2e-8; // "k6" - ground
    double cV6Out = 4.7e-8;     // "p6" - "q6"
    double rRecFeed = 27000;    // "q6" - "tr", record head feed resistor
    double rRecHead = 450;      // "tr" - "trl", head winding resistance
    double lRecHead = 0.1;      // "trl" - "trs", head inductance
    // Playback heads and their preamplifiers (one set per head). The winding (the first three)
    // with its load is part of the drum's playback filter; the playback side starts at "hb"k.
    double rPlayHead = 650;     // series resistance of each head source at "ha"k
    double lPlayHead = 0.1;     // "ha"k - "hb"k
    double cPlayHead = 2.2e-10; // "hb"k - ground, winding capacitance
    double cPreIn = 2.2e-9;     // "hb"k - "pg"k
    double rPreGrid = 1e7;      // "pg"k - ground
    double rPrePlate = 47000;   // "pp"k - ground, plate load (signal only)
    double cPreTap = 2e-8;      // "pp"k - "ts"k
    double potPreTap = 10000;   // "ts"k - ground is potPreTap x preTapPos
    double preTapPos = 0.5;
    double cPrePlate = 3.3e-10; // "pp"k - ground
    double cPreOut = 1e-8;      // "pp"k - "h"k
    double potHead = 500000;    // head level pot "h"k - wiper "sw"k - ground
    double headPotPos = 1.0;    // position of potHead
    double rSwellBus = 330000;  // "sw"k - "W"
    double preOpV = 120;        // head preamp operating point: plate-cathode voltage
    double preOpI = 0.00085;    // head preamp operating point: plate current
    // Head buttons, feedback and playback dividers, output triode V3.
    double rHeadButton = 100000; // "h"k - "T" or "B" while the button is on
    double rFbDivTop = 220000;   // "T" - "N"
    double rFbDivFoot = 270000;  // "N" - ground
    double rOutDivTop = 220000;  // "B" - "X"
    double rOutDivFoot = 270000; // "X" - ground
    double rV3Grid = 470000;     // "G" - ground
    double rV3Plate = 47000;     // "B2p" - "p3"
    double rV3Cathode = 1500;    // "k3" - ground
    double cV3Cathode = 2.2e-8;  // "k3" - ground
    double cV3Out = 2.2e-8;      // "p3" - "t1"
    // Tone controls and volume.
    double rToneIn = 47000;      // "t1" - "b4"
    double potBass = 1e6;        // Bass (linear) "b4" - wiper "bw" - "b5"
    double cBassTop = 2.2e-9;    // "b4" - "bw"
    double cBassFoot = 2.2e-8;   // "bw" - "b5"
    double rBassFoot = 10000;    // "b5" - ground
    double rBassOut = 100000;    // "bw" - "vo"
    double cTrebleIn = 2.2e-10;  // "t1" - "tt"
    double potTreble = 1e6;      // Treble (linear) "tt" - wiper "tw" - "tb"
    double cTrebleFoot = 2.2e-9; // "tb" - ground
    double potVolume = 500000;   // Volume (log) "vo" - wiper "vw" - ground
    // Output mixer and cathode follower V4b.
    double rMixEcho = 330000; // "vw" - "mx"
    double rMixDry = 330000;  // "dry" - "mx"; on the record side part of the dry load
    double rMixFoot = 47000;  // "mx" - ground; on the record side part of the dry load
    double cV4bIn = 1e-8;     // "mx" - "g4b"
    double rV4bBias = 1500;   // "k4b" - "bs"
    double rV4bFoot = 47000;  // "bs" - ground
    double rV4bGrid = 1e6;    // "g4b" - "bs"
    double cV4bGrid = 1e-10;  // "g4b" - ground
    double cOut = 2.7e-7;     // "k4b" - "out"
    double rOutLoad = 47000;  // "out" - ground
    double v4bOpV = 125;      // output cathode follower operating point: plate-cathode voltage
    double v4bOpI = 0.00072;  // output cathode follower operating point: plate current
    // Every triode, supplies, switch contacts.
    double cGK = 1.6e-12; // grid-cathode capacitance
    double cGP = 1.7e-12; // grid-plate capacitance
    double b1 = 280;      // supply B1, record amplifier
    double b2 = 220;      // supply B2, mixer and playback output triode
    double b3 = 160;      // supply B3, input triode
    double rClosed = 1.0; // a closed switch contact
    double rOpen = 1e11;  // an open contact, a head button that is off, a node's leak to ground
};

} // namespace trevak
