// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/helpers.h"

#include <algorithm>
#include <cmath>

namespace trevak {

void Helpers::tri(int kind, const std::string& grid, const std::string& plate,
                  const std::string& cathode) {
    const int g = net.n(grid);
    const int k = net.n(cathode);
    const int p = net.n(plate);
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
    set.L = dk::Mat(1, 1);
    set.L(0, 0) = henry;
    net.cpl.push_back(std::move(set));
}

double Helpers::taper(double position, Taper kind) {
    double p = position;
    if (!std::isfinite(p))
        p = 0.5;
    else if (p <= 0.0)
        p = 0.0;
    else if (p >= 1.0)
        p = 1.0;
    if (kind == Taper::linear) return p;
    // Audio taper: exponential in the position, 0 and 1 at the ends and 0.15 at mid travel
    // (a = 289/9, so sqrt(a) - 1 = 0.15 (a - 1)).
    constexpr double a = 32.111111111111114;
    return (std::pow(a, p) - 1.0) / (a - 1.0);
}

void Helpers::pot(const std::string& top, const std::string& wiper, const std::string& bottom,
                  double ohms, double position, Taper kind) {
    const double t = taper(position, kind);
    net.r(top, wiper, std::max(1.0, ohms * (1.0 - t)));
    net.r(wiper, bottom, std::max(1.0, ohms * t));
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
    built.group.resize(devs.size(), g);
}

} // namespace trevak
