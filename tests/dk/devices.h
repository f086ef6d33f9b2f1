// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Device laws for the solver tests. The exponential laws are continued by their tangent above a
// knee so that a wild Newton trial cannot overflow; ngspice gets the same expressions.

#include "dk/dev.h"
#include "tests/support/ngspice.h"

#include <cmath>
#include <string>

namespace dktest {

using ngspice::num;

struct ExpLin {
    double vt, xk;
    double f(double x) const {
        return x <= xk ? std::exp(x / vt) : std::exp(xk / vt) * (1.0 + (x - xk) / vt);
    }
    double df(double x) const { return (x <= xk ? std::exp(x / vt) : std::exp(xk / vt)) / vt; }
    std::string spice(const std::string& x) const {
        return "((" + x + ") <= " + num(xk) + " ? exp((" + x + ")/" + num(vt) + ") : exp(" +
               num(xk / vt) + ")*(1+((" + x + ")-" + num(xk) + ")/" + num(vt) + "))";
    }
};

inline constexpr double kIsD = 1e-9; // diode pair saturation current, A
inline constexpr ExpLin kDiode{0.05, 1.0};
inline constexpr double kIsT = 1e-12; // two-port device: base-like saturation current, A
inline constexpr ExpLin kJunction{0.04, 0.9};
inline constexpr double kGain = 100.0, kVk = 0.3; // collector-like gain and knee voltage, V

enum Kind {
    kDiodePair = 0,     // one port: i = IsD (e(v) - e(-v)), an antiparallel pair
    kTwoPort = 1,       // (b,e), (c,e): ib = IsT (e(vbe) - 1), ic = gain ib tanh(vce / vk)
    kJunctionDiode = 2, // one port: i = IsT (e(v) - 1)
    kOpen = 3,          // one port, no current at all
    kSwitching = 4,     // one port: 1 mA with the sign of v, no slope (cannot converge)
};

// Calls of `devices` since the program started.
inline int deviceCalls = 0;

inline void devices(const dk::Dev& d, const double* v, double* i, double* J) {
    ++deviceCalls;
    switch (d.kind) {
    case kDiodePair:
        i[0] = kIsD * (kDiode.f(v[0]) - kDiode.f(-v[0]));
        J[0] = kIsD * (kDiode.df(v[0]) + kDiode.df(-v[0]));
        return;
    case kTwoPort: {
        const double ib = kIsT * (kJunction.f(v[0]) - 1.0), dib = kIsT * kJunction.df(v[0]);
        const double th = std::tanh(v[1] / kVk);
        i[0] = ib;
        i[1] = kGain * ib * th;
        J[0] = dib;
        J[1] = 0.0;
        J[2] = kGain * dib * th;
        J[3] = kGain * ib * (1.0 - th * th) / kVk;
        return;
    }
    case kJunctionDiode:
        i[0] = kIsT * (kJunction.f(v[0]) - 1.0);
        J[0] = kIsT * kJunction.df(v[0]);
        return;
    case kOpen:
        i[0] = 0.0;
        J[0] = 0.0;
        return;
    default:
        i[0] = v[0] > 0 ? 1e-3 : v[0] < 0 ? -1e-3 : 0.0;
        J[0] = 0.0;
        return;
    }
}

} // namespace dktest
