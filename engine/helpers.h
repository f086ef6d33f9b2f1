// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Small adders shared by the two circuit builders: triodes, inductors, potentiometers, sources and
// transconductances, and the bookkeeping of solve groups. A Helpers object lives only while one
// builder runs and writes into that builder's Built.

#include "dk/dev.h"
#include "dk/netlist.h"
#include "engine/built.h"
#include "engine/parts.h"
#include "engine/setting_resistors.h"

#include <string>
#include <vector>

namespace trevak {

struct Helpers {
    dk::Net& net;
    std::vector<dk::Dev>& devs;
    Built& built;
    const Parts& parts;

    Helpers(Built& b, const Parts& p) : net(b.net), devs(b.devs), built(b), parts(p) {}

    // A triode (kind 0 = ECC83, 1 = ECC82): ports grid-cathode then plate-cathode (new nodes are
    // numbered grid, cathode, plate), its device record, then the capacitors grid-cathode (cGK) and
    // grid-plate (cGP).
    void tri(int kind, const std::string& grid, const std::string& plate,
             const std::string& cathode);
    // A single inductor from a to b, as a coupled set of one winding.
    void coil(const std::string& a, const std::string& b, double henry);
    // A potentiometer of `ohms` as two resistors, top-wiper then wiper-bottom, at `position` (0..1,
    // non-finite counts as 0.5) with the given taper. Neither half drops below 1 ohm.
    void pot(const std::string& top, const std::string& wiper, const std::string& bottom,
             double ohms, double position, Taper kind);
    // The same for a pot the user turns: its position is s.*position, and its halves are recorded
    // in built.knobs so that a later Setting can rewrite them in place.
    void pot(const std::string& top, const std::string& wiper, const std::string& bottom,
             double ohms, const Setting& s, SettingResistors::Field position, Taper kind);
    // A switch contact from a to b: `closed` ohms while isClosed(s, arg), else `open`; recorded in
    // built.knobs like a turned pot.
    void contact(const std::string& a, const std::string& b, const Setting& s, double closed,
                 double open, SettingResistors::Closed isClosed, int arg = 0);
    // Input number `input` (volts) drives `node` through `ohms` to ground.
    void src(const std::string& node, double ohms, int input);
    // Current g * (V(c) - V(d)) through the source from a to b.
    void vccs(const std::string& a, const std::string& b, const std::string& c,
              const std::string& d, double siemens);
    // Every device added since the last call joins solve group g.
    void group(int g);

    // Fraction of the track between wiper and bottom for a pot position, after the position rule.
    static double taper(double position, Taper kind);
};

} // namespace trevak
