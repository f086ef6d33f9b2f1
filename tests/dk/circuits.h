// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Small netlists shared by the solver tests, with the closed forms they are checked against.

#include "dk/compiler.h"
#include "dk/netlist.h"
#include "dk/runner.h"

#include <cmath>
#include <vector>

namespace dktest {

// Input 0 drives node "a" through 1 ohm; 1 kohm from "a" to "o"; 1 uF from "o" to ground;
// output V(o). Time constant RC = 1001e-6 s including the source resistance.
inline dk::Net rcLowPass() {
    dk::Net net;
    net.src.push_back({net.n("a"), 1.0, 0});
    net.r("a", "o", 1000.0);
    net.c("o", "0", 1e-6);
    net.out("o", "0");
    return net;
}
inline constexpr double kRcTau = 1001e-6;

// Input 0 drives node "l" through 2.5 kohm into a 2.5 H winding to ground (a one-winding coupled
// set): V(l) / U = s L / (R + s L). No output is declared.
inline dk::Net singleWinding() {
    dk::Net net;
    net.src.push_back({net.n("l"), 2500.0, 0});
    dk::Net::Cpl set;
    set.w = {{net.n("l"), 0}};
    set.L = dk::Mat(1, 1);
    set.L.a = {2.5};
    net.cpl.push_back(set);
    return net;
}

// Bilinear (trapezoidal) discretisation of 1 / (1 + s tau) at sample period T, run on `u`:
// y[n] = (u[n] + u[n-1]) / (1 + k) + (k - 1) / (k + 1) y[n-1] with k = 2 tau / T, from rest.
inline std::vector<double> bilinearLowPass(const std::vector<double>& u, double tau, double T) {
    const double k = 2.0 * tau / T;
    std::vector<double> y(u.size());
    double uPrev = 0.0, yPrev = 0.0;
    for (size_t n = 0; n < u.size(); ++n) {
        y[n] = (u[n] + uPrev) / (1.0 + k) + (k - 1.0) / (k + 1.0) * yPrev;
        uPrev = u[n];
        yPrev = y[n];
    }
    return y;
}

// Input 0 into a diode clipper (about 0.75 V clip level at a 4 V drive), coupled into a
// common-emitter stage with collector feedback bias that the clipped signal drives into cut-off;
// input 1 is the 12 V supply. Ports: 0 = diode pair (a, 0); 1, 2 = two-port device (b, e), (c, e).
// Outputs V(c), V(a).
inline dk::Net clipperStage() {
    dk::Net n;
    n.src.push_back({n.n("a"), 1000.0, 0});
    n.c("a", "0", 10e-9);
    n.c("a", "b", 100e-9);
    n.r("b", "0", 100e3);
    n.r("c", "b", 1e6);
    n.src.push_back({n.n("c"), 10e3, 1});
    n.r("e", "0", 1000.0);
    n.port.push_back({n.n("a"), 0});
    n.port.push_back({n.n("b"), n.n("e")});
    n.port.push_back({n.n("c"), n.n("e")});
    n.out("c", "0");
    n.out("a", "0");
    return n;
}

// Compiles `net` at fs and loads it into a fresh runner with the given devices.
inline dk::Runner makeRunner(const dk::Net& net, double fs, std::vector<dk::Dev> devs = {},
                             dk::DevFn fn = nullptr, std::vector<int> groups = {}) {
    dk::Compiler compiler;
    dk::Runner run;
    run.devs = std::move(devs);
    run.fn = fn;
    run.groupId = std::move(groups);
    run.set(compiler.compile(net, fs));
    return run;
}

inline double maxAbsDiff(const dk::Mat& a, const dk::Mat& b) {
    if (a.r != b.r || a.c != b.c) return INFINITY;
    double m = 0.0;
    for (size_t k = 0; k < a.a.size(); ++k) m = std::fmax(m, std::fabs(a.a[k] - b.a[k]));
    return m;
}

inline double maxAbs(const dk::Mat& a) {
    double m = 0.0;
    for (double e : a.a) m = std::fmax(m, std::fabs(e));
    return m;
}

} // namespace dktest
