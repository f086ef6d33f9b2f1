// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Benchmark circuits: a three-stage triode amplifier (a few two-port devices, each in its own
// solve group) and a long, mostly linear filter ladder with two diode ports.

#include "dk/netlist.h"
#include "dk/runner.h"

#include <cmath>
#include <string>
#include <vector>

namespace dkbench {

inline std::string name(const char* stem, int k) {
    std::string s = stem;
    s += std::to_string(k);
    return s;
}

// Smooth 3/2-power law: E = softplus(a x) / a, I = k E^1.5, dI/dx = 1.5 k sqrt(E) sigmoid(a x).
inline void powerLaw(double x, double a, double k, double& I, double& dI) {
    const double ax = a * x;
    const double E = ax > 30.0 ? x : std::log1p(std::exp(ax)) / a;
    const double sig = ax > 30.0 ? 1.0 : 1.0 / (1.0 + std::exp(-ax));
    const double root = std::sqrt(E);
    I = k * E * root;
    dI = 1.5 * k * root * sig;
}

// kind 0: triode-like two-port, ports (grid, cathode), (plate, cathode).
// kind 1: antiparallel diode pair on one port.
inline void devices(const dk::Dev& d, const double* v, double* i, double* J) {
    if (d.kind == 0) {
        constexpr double mu = 100.0;
        double ip, dip, ig, dig;
        powerLaw(v[0] + v[1] / mu, 4.0, 1e-3, ip, dip);
        powerLaw(v[0], 20.0, 1e-4, ig, dig);
        i[0] = ig;
        i[1] = ip;
        J[0] = dig;
        J[1] = 0.0;
        J[2] = dip;
        J[3] = dip / mu;
        return;
    }
    const double a = std::exp(std::fmin(v[0], 1.5) / 0.05),
                 b = std::exp(-std::fmax(v[0], -1.5) / 0.05);
    i[0] = 1e-9 * (a - b);
    J[0] = 1e-9 * (a + b) / 0.05;
}

// Three grounded-cathode triode stages with decoupled supplies, coupling capacitors, a tone
// network, a volume potentiometer and feedback from the second plate to the first cathode.
// Input 0: signal, input 1: 250 V supply.
// 21 nodes, 19 states, 6 ports.
inline dk::Net triodeAmp(double volume = 0.5, double tone = 0.5) {
    dk::Net n;
    n.src.push_back({n.n("in0"), 1e3, 0});
    n.src.push_back({n.n("bp"), 100.0, 1});
    n.c("bp", "0", 47e-6);
    for (int k = 0; k < 3; ++k) {
        const std::string in = k ? name("c", k - 1) : "in0", g = name("g", k), kk = name("k", k),
                          p = name("p", k), bp = name("bp", k), c = name("c", k);
        n.r(in, g, 68e3);
        n.r(g, "0", 1e6);
        n.r(kk, "0", 1.5e3);
        n.c(kk, "0", 25e-6);
        n.r(bp, p, 100e3);
        n.c(g, p, 1.6e-12);
        n.c(g, kk, 1.6e-12);
        n.r("bp", bp, 22e3);
        n.c(bp, "0", 10e-6);
        n.c(p, c, 22e-9);
        n.r(c, "0", 470e3);
        n.port.push_back({n.n(g), n.n(kk)});
        n.port.push_back({n.n(p), n.n(kk)});
    }
    // Tone network between the second stage and its load, volume after the third stage.
    n.r("c1", "t1", 10e3 + 90e3 * tone);
    n.c("t1", "0", 4.7e-9);
    n.r("t1", "t2", 10e3 + 90e3 * (1.0 - tone));
    n.c("t2", "c1", 22e-9);
    n.r("c2", "vol", 1e3 + 250e3 * (1.0 - volume));
    n.r("vol", "0", 1e3 + 250e3 * volume);
    n.r("p1", "fb", 100e3);
    n.c("fb", "k0", 100e-9);
    n.out("vol", "0");
    return n;
}

// 23 sections of series resistance, shunt capacitance and a bridging RC: 70 nodes, 46 states,
// 2 diode ports. `pot` scales the series resistors of the first sections.
inline dk::Net ladder70(const std::vector<double>& pot = {}) {
    dk::Net n;
    n.src.push_back({n.n("s0"), 600.0, 0});
    for (int k = 0; k < 23; ++k) {
        const std::string s = name("s", k), m = name("m", k), t = name("t", k),
                          next = name("s", k + 1);
        const double scale = k < static_cast<int>(pot.size()) ? 0.1 + pot[k] : 1.0;
        n.r(s, m, 1e3 * (1 + k % 3) * scale);
        n.c(m, "0", 10e-9 * (1 + k % 4));
        n.r(m, next, 2.2e3);
        n.r(next, t, 47e3);
        n.c(t, s, 1e-9 * (1 + k % 2));
        n.r(next, "0", 100e3);
    }
    n.port.push_back({n.n("m8"), 0});
    n.port.push_back({n.n("s16"), 0});
    n.out("s23", "0");
    n.out("m12", "0");
    return n;
}

} // namespace dkbench
