// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The triode current laws one device at a time, shared by the device functions and by the
// evaluation of four triodes in vector lanes, which must give the same bits.

#include "engine/triode.h"
#include "engine/tube_tables.h"

#include <cmath>

namespace trevak::laws {

struct Law { // one current and its derivatives by Vgk and Vpk
    double i = 0, dg = 0, dp = 0;
};

// The tables the laws read, fetched once per device call.
struct Tables {
    const b15::Tab1& grid = b15::tabGrid();
    const b15::Tab1& phi126 = b15::tabPhi126();
    const b15::Tab1& softplus = b15::tabSoftplus();
    const b15::PowTab& pow135 = b15::tabPow135();
};

inline const Tables& tables() {
    static const Tables t;
    return t;
}

// Grid diode: Ig = 6.177e-4 (softplus(9.901 Vgk) / 9.901)^1.314, the same for both types up to a
// scale. Below x = -20 the current is under 1e-16 A and is taken as exactly zero; above x = 35
// softplus(x) equals x to double precision, so the closed power law takes over from the table.
inline Law gridCurrent(const Tables& t, double vgk) {
    const double x = 9.901 * vgk;
    if (x < -20.0) return {};
    if (x <= 35.0) {
        double f, df;
        t.grid.eval(x, f, df);
        return {3.0370735940579828e-5 * f, 3.0070065654768085e-4 * df, 0.0};
    }
    return {6.177e-4 * std::pow(vgk, 1.314), 8.116578e-4 * std::pow(vgk, 0.314), 0.0};
}

// ECC83 plate: E = 0.002019059 (softplus(x) / 2.02928)^1.26 with x = 2.02928 (Vgk + Vpk / 100),
// times (1 - e^-Vpk) so that the current vanishes smoothly as the plate voltage reaches zero; that
// factor is 1 to double precision above 38 V and is dropped there.
inline Law ecc83Plate(const Tables& t, double vgk, double vpk) {
    const double x = 2.02928 * (vgk + vpk * 0.01); // times 0.01: no division on every call
    if (vpk <= 0.0 || x < -40.0) return {};
    double e, de;
    if (x <= 35.0) {
        double p, dp;
        t.phi126.eval(x, p, dp);
        e = 8.277479640861842e-4 * p;
        de = 1.679732388560812e-3 * dp;
    } else {
        const double u = x / 2.02928;
        e = 0.002019059 * std::pow(u, 1.26);
        de = 0.00254401434 * std::pow(u, 0.26);
    }
    if (vpk > 38.0) return {e, de, de * 0.01};
    const double w = std::exp(-vpk);
    const double s = 1.0 - w;
    return {s * e, s * de, s * de * 0.01 + w * e};
}

// ECC82 plate, a Koren-type law: E1 = Vpk softplus(Kp (1/mu + Vgk / sqrt(Kvb + Vpk^2))) / Kp,
// Ip = E1^Ex / Kg1 with mu = 20.73, Kp = 85.3, Kvb = 992, Kg1 = 751.3, Ex = 1.35. Softplus and its
// slope, the sigmoid, come from one table, E1^1.35 from the power table.
inline Law ecc82Plate(const Tables& t, double vgk, double vpk) {
    constexpr double invMu = 0.048239266763145196;
    constexpr double kp = 85.3;
    if (vpk <= 0.0) return {};
    const double f = std::sqrt(vpk * vpk + 992.0);
    const double y = kp * (vgk / f + invMu);
    if (y < -40.0) return {};
    double s = 1.0, l = y; // sigmoid and softplus; beyond 35 they are 1 and y in double precision
    if (y <= 35.0) t.softplus.eval(y, l, s);
    const double e1 = vpk * l / kp;
    if (e1 <= 0.0) return {};
    const double ip = t.pow135.eval(e1) / 751.3;
    const double q = 1.35 * ip / e1;
    return {ip, q * vpk * s / f, q * (l / kp - s * vgk * vpk * vpk / (f * f * f))};
}

// Both currents of one triode; J row-major with row stride `stride`.
inline void triode(const Tables& t, int kind, const double* v, double* i, double* J, int stride) {
    const double vgk = v[0], vpk = v[1];
    Law g = gridCurrent(t, vgk);
    Law p;
    if (kind == kEcc82) {
        g.i *= 0.53; // the ECC82 grid conducts about half as much as the ECC83
        g.dg *= 0.53;
        p = ecc82Plate(t, vgk, vpk);
    } else {
        p = ecc83Plate(t, vgk, vpk);
    }
    i[0] = g.i;
    i[1] = p.i;
    J[0] = g.dg;
    J[1] = 0.0;
    J[stride] = p.dg;
    J[stride + 1] = p.dp;
}

} // namespace trevak::laws
