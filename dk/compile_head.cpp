// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/compiler.h"
#include "dk/kernels.h"
#include "dk/stamp.h"

#include <algorithm>

namespace dk {

namespace {

void countElements(const Net& net, double fs, Sys& sys) {
    sys.nodes = net.nodes;
    sys.nPorts = static_cast<int>(net.port.size());
    sys.nOutputs = static_cast<int>(net.outs.size());
    sys.nCaps = static_cast<int>(net.cap.size());
    sys.T = 1.0 / fs;
    sys.nInputs = 0;
    for (const Net::Src& s : net.src) sys.nInputs = std::max(sys.nInputs, s.input + 1);
}

void collectStatePairs(const Net& net, Sys& sys, NodePairs& pairs) {
    pairs.clear();
    sys.cplStart.clear();
    for (const Net::R2& c : net.cap) pairs.emplace_back(c.a, c.b);
    for (const Net::Cpl& set : net.cpl) {
        sys.cplStart.push_back(static_cast<int>(pairs.size()));
        for (const auto& w : set.w) pairs.push_back(w);
    }
    sys.nStates = static_cast<int>(pairs.size());
}

// Trapezoidal companion of a coupled set: Gamma = (T/2) L^-1 between its windings. An
// uninvertible L is the caller's fault and is not reported; an L that is not k x k for k windings
// leaves the set without conductance (an empty Mat).
Mat windingConductance(const Net::Cpl& set, double T) {
    Mat g = set.L;
    const bool square = g.r == g.c && g.a.size() == static_cast<size_t>(g.r) * g.c;
    if (g.r == 0 || !square || g.r != static_cast<int>(set.w.size())) return Mat();
    invert(g);
    for (double& e : g.a) e *= T * 0.5;
    return g;
}

void stampCoupledSet(Mat& G, const Net::Cpl& set, const Mat& gam) {
    const int k = gam.r;
    for (int j = 0; j < k; ++j)
        for (int l = 0; l < k; ++l)
            detail::stampPair(G, set.w[j].first, set.w[j].second, set.w[l].first, set.w[l].second,
                              gam(j, l));
}

} // namespace

void compileHead(const Net& net, double fs, Sys& sys, NodePairs& pairs, Mat& G) {
    countElements(net, fs, sys);
    collectStatePairs(net, sys, pairs);
    sys.gc.clear();
    for (const Net::R2& c : net.cap) sys.gc.push_back(c.v * 2.0 / sys.T);
    sys.gam.clear();
    for (const Net::Cpl& set : net.cpl) sys.gam.push_back(windingConductance(set, sys.T));
    stampNodal(net, sys.gc, sys.gam, G);
}

void stampNodal(const Net& net, const std::vector<double>& gc, const std::vector<Mat>& gam,
                Mat& G) {
    const int n = net.nodes;
    G.r = G.c = n;
    G.a.assign(static_cast<size_t>(n) * n, 0.0);
    for (const Net::R2& r : net.res) detail::stampPair(G, r.a, r.b, r.a, r.b, 1.0 / r.v);
    for (const Net::Src& s : net.src)
        if (s.node) G(s.node - 1, s.node - 1) += 1.0 / s.r;
    for (const Net::VC& t : net.vc) detail::stampPair(G, t.a, t.b, t.c, t.d, t.g);
    for (size_t k = 0; k < net.cap.size(); ++k) {
        const Net::R2& c = net.cap[k];
        detail::stampPair(G, c.a, c.b, c.a, c.b, gc[k]);
    }
    for (size_t k = 0; k < net.cpl.size(); ++k) stampCoupledSet(G, net.cpl[k], gam[k]);
    // A node reached only through device ports or transconductances still gets a tiny
    // conductance to ground, so that its row is not empty.
    for (int k = 0; k < n; ++k)
        if (G(k, k) == 0.0) G(k, k) = 1e-12;
}

} // namespace dk
