// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/analysis.h"
#include "dk/compiler.h"
#include "dk/kernels.h"

#include <algorithm>
#include <limits>

namespace dk {

namespace {

// Dot product of row `row` of m with vec over the shorter of the two lengths, so surplus entries
// on either side are ignored and an empty vec gives 0.
double dotPrefix(const Mat& m, int row, const std::vector<double>& vec) {
    double s = 0.0;
    const int n = std::min(m.c, static_cast<int>(vec.size()));
    for (int j = 0; j < n; ++j) s += m(row, j) * vec[j];
    return s;
}

} // namespace

std::vector<double> nodeVoltages(const Net& net, double fs, const std::vector<double>& x,
                                 const std::vector<double>& u, const std::vector<double>& i) {
    // One extra output per node, after the netlist's own, read back from the projections.
    Net probe = net;
    // Probe outputs follow the netlist's own, so node k lands in row net.outs.size() + k - 1; with
    // 2 outputs, node 1 is row 2.
    for (int k = 1; k <= net.nodes; ++k) probe.outs.push_back({k, 0});
    Sys sys;
    NodePairs pairs;
    Mat G;
    compileHead(probe, fs, sys, pairs, G);
    std::vector<double> V(static_cast<size_t>(net.nodes) + 1, 0.0);
    // When invert reports failure, every node but ground (index 0, left 0) is NaN.
    if (!invert(G)) {
        for (int k = 1; k <= net.nodes; ++k) V[k] = std::numeric_limits<double>::quiet_NaN();
        return V;
    }
    compileTail(probe, sys, pairs, G);
    const int first = static_cast<int>(net.outs.size());
    for (int k = 1; k <= net.nodes; ++k) {
        const int row = first + k - 1;
        // The node voltage is that row's products with states x, inputs u and port currents i,
        // summed.
        V[k] = dotPrefix(sys.Syx, row, x) + dotPrefix(sys.Syu, row, u) + dotPrefix(sys.Syi, row, i);
    }
    return V;
}

} // namespace dk
