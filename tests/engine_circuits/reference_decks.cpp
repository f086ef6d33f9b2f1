// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/engine_circuits/reference_decks.h"

#include "tests/support/spice_circuits.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace circuittest {

namespace {

// A pot's two halves (top-wiper, wiper-bottom) for a position; audio taper (a - 1) t = a^p - 1
// with a = 289 / 9, never below 1 ohm.
struct Halves {
    std::string top, bottom;
};
Halves pot(double ohms, double pos, bool audio) {
    double p = std::isfinite(pos) ? std::clamp(pos, 0.0, 1.0) : 0.5;
    if (audio) p = (std::pow(289.0 / 9.0, p) - 1.0) / (280.0 / 9.0);
    return {num(std::max(1.0, ohms * (1 - p))), num(std::max(1.0, ohms * p))};
}

std::string ac(int acInput, int input) {
    return acInput == input ? " AC 1" : " AC 0";
}

// ECC83 triode with its interelectrode capacitances.
std::string ecc83(const std::string& id, const std::string& g, const std::string& p,
                  const std::string& k) {
    return "BG" + id + " " + g + " " + k + " I=ig83(V(" + g + "," + k + "))\n" + "BP" + id + " " +
           p + " " + k + " I=ip83(V(" + g + "," + k + "),V(" + p + "," + k + "))\n" + "CGK" + id +
           " " + g + " " + k + " 1.6p\n" + "CGP" + id + " " + g + " " + p + " 1.7p\n";
}

} // namespace

std::string recDeck(const trevak::Setting& s, int acInput) {
    const Halves dry = pot(1e6, s.dry, false);
    const Halves in = pot(500e3, s.input, true);
    std::ostringstream o;
    o << "VB1 vb1 0 DC 280\nRB1 vb1 b1 1\n"
         "VB2 vb2 0 DC 220\nRB2 vb2 b2 1\n"
         "VB3 vb3 0 DC 160\nRB3 vb3 b3 1\n"
      << "VIN vin 0 DC 0" << ac(acInput, 0) << "\nRIN vin in 1\n"
      << "VFB vfb 0 DC 0" << ac(acInput, 4)
      << "\nRFB vfb g5b 1\n"
      // Input triode V4a, cathode grounded, plate load from B3.
      << "RLD in 0 47k\nCIN in g4 47n\nRG4 g4 0 1meg\n"
      << ecc83("V4A", "g4", "p4", "0")
      << "RP4 b3 p4 100k\nCO4 p4 p1 47n\n"
      // Dry trimmer, loaded by the playback mixer (330k + 47k); mixer input and Input pot.
      << "RD1 p1 dry " << dry.top << "\nRD2 dry 0 " << dry.bottom << "\nRDL dry 0 377k\n"
      << "RMI p1 n6 100k\nCMI p1 n6 820p\n"
      << "RI1 n6 iw " << in.top << "\nRI2 iw 0 " << in.bottom
      << "\n"
      // Mixer V5a / V5b with a common plate load from B2.
      << "CI5 iw g5a 10n\nRG5 g5a 0 1meg\n"
      << ecc83("V5A", "g5a", "pm", "k5a") << "RK5A k5a 0 560\n"
      << ecc83("V5B", "g5b", "pm", "k5b") << "RK5B k5b 0 560\n"
      << "RP5 b2 pm 47k\nCO5 pm r1 47n\n"
      // Record equaliser into the ECC82 record amplifier V6 (bypassed cathode, load from B1).
      << "RR1 r1 0 500k\nRES r1 x6 330k\nCES r1 x6 150p\nRSH x6 y6 120k\n"
         "RFT y6 0 560k\nCFT y6 0 10n\n"
      << "BG6 x6 k6 I=0.53*ig83(V(x6,k6))\nBP6 p6 k6 I=ip82(V(x6,k6),V(p6,k6))\n"
         "CGK6 x6 k6 1.6p\nCGP6 x6 p6 1.7p\n"
      << "RP6 b1 p6 47k\nRK6 k6 0 1.5k\nCK6 k6 0 22n\n"
      // Record head: feed resistor, winding resistance and inductance, 1 ohm current sense.
      << "CO6 p6 q6 47n\nRFD q6 tr 27k\nRHW tr trl 450\nLH trl trs 0.1\nRSN trs 0 1\n";
    return o.str();
}

namespace {

// Head k: the head as a source with its winding, the preamplifier as a transconductance with its
// plate resistance at 120 V / 0.85 mA (gm 1.3617 mA/V, rp 73438 ohm), tap, output coupling, level
// pot (at full) into the swell bus, and the two head buttons.
void writeHead(std::ostream& o, const trevak::Setting& s, int k, int acInput) {
    const std::string d = std::to_string(k);
    const auto n = [&d](const char* p) { return std::string(p) + d; };
    o << "VHH" << d << " vh" << d << " 0 DC 0" << ac(acInput, k + 1) << "\n"
      << "RHH" << d << " vh" << d << " " << n("ha") << " 650\n"
      << "LHH" << d << " " << n("ha") << " " << n("hb") << " 0.1\n"
      << "CWH" << d << " " << n("hb") << " 0 220p\n"
      << "CIH" << d << " " << n("hb") << " " << n("pg") << " 2.2n\n"
      << "RGH" << d << " " << n("pg") << " 0 10meg\n"
      << "GPH" << d << " " << n("pp") << " 0 " << n("pg") << " 0 1.3617e-3\n"
      << "RPIH" << d << " " << n("pp") << " 0 73438\n"
      << "CGPH" << d << " " << n("pg") << " " << n("pp") << " 1.7p\n"
      << "RLH" << d << " " << n("pp") << " 0 47k\n"
      << "CTH" << d << " " << n("pp") << " " << n("ts") << " 20n\n"
      << "RTH" << d << " " << n("ts") << " 0 5k\n"
      << "CPH" << d << " " << n("pp") << " 0 330p\n"
      << "COH" << d << " " << n("pp") << " " << n("h") << " 10n\n"
      << "RV1H" << d << " " << n("h") << " " << n("sw") << " 1\n"
      << "RV2H" << d << " " << n("sw") << " 0 500k\n"
      << "RSBH" << d << " " << n("sw") << " w 330k\n"
      << "RFBH" << d << " " << n("h") << " t " << (s.feed[k] ? "100k" : "1e11") << "\n"
      << "RPBH" << d << " " << n("h") << " b " << (s.play[k] ? "100k" : "1e11") << "\n";
}

} // namespace

std::string pbDeck(const trevak::Setting& s, int acInput) {
    const bool swellMode = s.mode == 2, echoMode = s.mode == 0;
    const Halves trim = pot(250e3, 0.35, false);
    const Halves swell = pot(250e3, s.swell, false);
    const Halves bass = pot(1e6, s.bass, false);
    const Halves treble = pot(1e6, s.treble, false);
    const Halves volume = pot(500e3, s.volume, true);
    std::ostringstream o;
    o << "VDRY vdry 0 DC 0" << ac(acInput, 0) << "\nRDRY vdry dry 1\n";
    for (int k = 0; k < 4; ++k) writeHead(o, s, k, acInput);
    // Feedback and playback dividers, mode contacts (1 ohm closed, 1e11 open).
    o << "RTN t n 220k\nRN n 0 270k\nRBX b x 220k\nRX x 0 270k\nRG g 0 470k\n"
      << "RGX g x " << (swellMode ? "1e11" : "1") << "\n"
      << "RGW g w " << (swellMode ? "1" : "1e11") << "\n"
      << "RFN f n " << (echoMode ? "1e11" : "1") << "\n"
      << "RW w 0 1e11\nRF f 0 1e11\n"
      // Feedback trimmer and Length of swell into the record side's second mixer grid.
      << "RTR1 f lt " << trim.top << "\nRTR2 lt 0 " << trim.bottom << "\n"
      << "RSW1 lt lw " << swell.top << "\nRSW2 lw lb " << swell.bottom << "\n"
      << "RLB lb 0 47k\nCFO lw g5b 10n\nCFG g5b 0 470p\nRFG g5b 0 1meg\n"
      // Output triode V3 from B2, bypassed cathode.
      << "VB2 vb2 0 DC 220\nRB2 vb2 b2p 1\n"
      << ecc83("V3", "g", "p3", "k3") << "RP3 b2p p3 47k\nRK3 k3 0 1.5k\nCK3 k3 0 22n\n"
      << "COV3 p3 t1 22n\n"
      // Bass and treble controls, Volume.
      << "RTI t1 b4 47k\nRBA1 b4 bw " << bass.top << "\nRBA2 bw b5 " << bass.bottom << "\n"
      << "RB5 b5 0 10k\nCBT b4 bw 2.2n\nCBF bw b5 22n\nRBO bw vo 100k\n"
      << "CTI t1 tt 220p\nRTR3 tt tw " << treble.top << "\nRTR4 tw tb " << treble.bottom << "\n"
      << "CTF tb 0 2.2n\nRTW tw vo 1\n"
      << "RVO1 vo vw " << volume.top << "\nRVO2 vw 0 " << volume.bottom
      << "\n"
      // Mixer of echo and dry signal, output cathode follower at 125 V / 0.72 mA
      // (gm 1.2163 mA/V, rp 82214 ohm), plate at signal ground.
      << "RME vw mx 330k\nRMD dry mx 330k\nRMF mx 0 47k\n"
      << "CFI mx g4b 10n\nCFG2 g4b 0 100p\nRFGR g4b bs 1meg\n"
      << "GF 0 k4b g4b k4b 1.2163e-3\nRPF 0 k4b 82214\n"
      << "CGKF g4b k4b 1.6p\nCGPF g4b 0 1.7p\n"
      << "RKB k4b bs 1.5k\nRBS bs 0 47k\nCOUT k4b out 270n\nROUT out 0 47k\n";
    return o.str();
}

} // namespace circuittest
