// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/setting_resistors.h"

#include <cmath>

namespace trevak {

double taperFraction(double position, Taper kind) {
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

void SettingResistors::write(const Setting& s, std::span<double> ohms) const {
    for (const Pot& p : pots) {
        const double t = taperFraction(s.*p.position, p.taper);
        ohms[p.top] = potTop(p.ohms, t);
        ohms[p.top + 1] = potBottom(p.ohms, t);
    }
    for (const Switch& w : switches) ohms[w.index] = w.isClosed(s, w.arg) ? w.closed : w.open;
}

} // namespace trevak
