// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/helpers.h"

#include <algorithm>
#include <cmath>

namespace trevak {

void Helpers::tri(int kind, const std::string& grid, const std::string& plate,
                  const std::string& cathode) {
    // Node numbers are looked up grid, cathode, plate in that order, so nodes new to the net are
    // numbered in that order.
    const int g = net.n(grid);
    const int k = net.n(cathode);
    const int p = net.n(plate);
    // first is the index the grid-cathode port is about to take. The device record points at it
    // with a count of two, so the two ports must be pushed in this order and right after each
    // other.
    const int first = static_cast<int>(net.port.size());
    net.port.push_back({g, k});
    net.port.push_back({p, k});
    devs.push_back({kind, first, 2});
    net.c(grid, cathode, parts.cGK);
    net.c(grid, plate, parts.cGP);
}

void Helpers::coil(const std::string& a, const std::string& b, double henry) {
    dk::Net::Cpl set;
    set.w.push_back(net.pair(a, b));
    // With one winding, the inductance matrix is 1 x 1, holding only the self-inductance.
    set.L = dk::Mat(1, 1);
    set.L(0, 0) = henry;
    net.cpl.push_back(std::move(set));
}

double Helpers::taper(double position, Taper kind) {
    return taperFraction(position, kind);
}

void Helpers::pot(const std::string& top, const std::string& wiper, const std::string& bottom,
                  double ohms, double position, Taper kind) {
    // t is the wiper-bottom fraction of the track after the taper. potTop and potBottom split
    // `ohms` between the two halves from it.
    const double t = taper(position, kind);
    net.r(top, wiper, potTop(ohms, t));
    net.r(wiper, bottom, potBottom(ohms, t));
}

void Helpers::pot(const std::string& top, const std::string& wiper, const std::string& bottom,
                  double ohms, const Setting& s, SettingResistors::Field position, Taper kind) {
    // The stored index is net.res.size() before the call below adds the halves. It therefore names
    // the top-wiper resistor, and the wiper-bottom one follows it, which lets a later Setting
    // rewrite both in place.
    built.knobs.pots.push_back({static_cast<int>(net.res.size()), ohms, position, kind});
    pot(top, wiper, bottom, ohms, s.*position, kind);
}

void Helpers::contact(const std::string& a, const std::string& b, const Setting& s, double closed,
                      double open, SettingResistors::Closed isClosed, int arg) {
    // The index names the resistor net.r adds next, so a later Setting can re-evaluate isClosed(s,
    // arg) and write closed or open ohms there.
    built.knobs.switches.push_back({static_cast<int>(net.res.size()), closed, open, isClosed, arg});
    net.r(a, b, isClosed(s, arg) ? closed : open);
}

void Helpers::src(const std::string& node, double ohms, int input) {
    net.src.push_back({net.n(node), ohms, input});
}

void Helpers::vccs(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, double siemens) {
    const auto [na, nb] = net.pair(a, b);
    const auto [nc, nd] = net.pair(c, d);
    net.vc.push_back({na, nb, nc, nd, siemens});
}

void Helpers::group(int g) {
    // resize appends g only for devices beyond the present length. For example, 3 devices with 1
    // grouped gives devices 1 and 2 group g, and the earlier entry keeps its group.
    built.group.resize(devs.size(), g);
}

} // namespace trevak
