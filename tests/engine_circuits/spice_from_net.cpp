// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/engine_circuits/spice_from_net.h"

#include "engine/triode.h"
#include "tests/engine_circuits/ngspice.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace circuittest {

std::string spiceNode(int node) {
    if (node == 0) return "0";
    std::string s = "n";
    s += std::to_string(node);
    return s;
}

namespace {

std::string pairOf(int a, int b) {
    return spiceNode(a) + " " + spiceNode(b);
}

// A source record is a voltage source with its series resistance (the Norton pair our compiler
// stamps is the same one-port).
void writeSources(std::ostream& o, const dk::Net& n, const std::vector<double>& u, int acInput) {
    for (size_t k = 0; k < n.src.size(); ++k) {
        const auto& s = n.src[k];
        const double dc = s.input < static_cast<int>(u.size()) ? u[s.input] : 0.0;
        o << "V" << k << " s" << k << " 0 DC " << num(dc) << " AC " << (s.input == acInput ? 1 : 0)
          << "\n";
        o << "RS" << k << " s" << k << " " << spiceNode(s.node) << " " << num(s.r) << "\n";
    }
}

// Windings of a coupled set become inductors; their mutual inductances become K couplings
// (the first node of each inductor is its dotted end, as winding j runs from w[j].first).
void writeCoils(std::ostream& o, const dk::Net& n) {
    for (size_t k = 0; k < n.cpl.size(); ++k) {
        const auto& set = n.cpl[k];
        for (size_t j = 0; j < set.w.size(); ++j)
            o << "L" << k << "_" << j << " " << pairOf(set.w[j].first, set.w[j].second) << " "
              << num(set.L(j, j)) << "\n";
        for (size_t j = 0; j < set.w.size(); ++j)
            for (size_t l = j + 1; l < set.w.size(); ++l)
                if (set.L(j, l) != 0.0)
                    o << "K" << k << "_" << j << "_" << l << " L" << k << "_" << j << " L" << k
                      << "_" << l << " " << num(set.L(j, l) / std::sqrt(set.L(j, j) * set.L(l, l)))
                      << "\n";
    }
}

// One behavioural current source per port: grid port then plate port, each carrying its law's
// current through the device from the port's first node to its second.
void writeTriodes(std::ostream& o, const trevak::Built& b) {
    for (size_t d = 0; d < b.devs.size(); ++d) {
        const auto& g = b.net.port[b.devs[d].port0];
        const auto& p = b.net.port[b.devs[d].port0 + 1];
        const std::string vg = "V(" + spiceNode(g.a) + "," + spiceNode(g.b) + ")";
        const std::string vp = "V(" + spiceNode(p.a) + "," + spiceNode(p.b) + ")";
        const bool e82 = b.devs[d].kind == trevak::kEcc82;
        o << "BG" << d << " " << pairOf(g.a, g.b) << " I=" << (e82 ? "0.53*" : "") << "ig83(" << vg
          << ")\n";
        o << "BP" << d << " " << pairOf(p.a, p.b) << " I=" << (e82 ? "ip82(" : "ip83(") << vg << ","
          << vp << ")\n";
    }
}

} // namespace

std::string deckFromBuilt(const trevak::Built& b, const std::vector<double>& u, int acInput) {
    const dk::Net& n = b.net;
    std::ostringstream o;
    for (size_t k = 0; k < n.res.size(); ++k)
        o << "R" << k << " " << pairOf(n.res[k].a, n.res[k].b) << " " << num(n.res[k].v) << "\n";
    for (size_t k = 0; k < n.cap.size(); ++k)
        o << "C" << k << " " << pairOf(n.cap[k].a, n.cap[k].b) << " " << num(n.cap[k].v) << "\n";
    writeSources(o, n, u, acInput);
    writeCoils(o, n);
    for (size_t k = 0; k < n.vc.size(); ++k) {
        const auto& g = n.vc[k];
        o << "G" << k << " " << pairOf(g.a, g.b) << " " << pairOf(g.c, g.d) << " " << num(g.g)
          << "\n";
    }
    writeTriodes(o, b);
    return o.str();
}

double expectSameOperatingPoint(const trevak::Built& b, const Settled& s) {
    const SpiceResult ng = runNgspice(deckFromBuilt(b, s.u, -1), {}, 0);
    EXPECT_TRUE(ng.ok) << ng.log;
    if (!ng.ok) return INFINITY;
    double worst = 0;
    for (int k = 1; k <= b.net.nodes; ++k) {
        const double ours = s.volts[k], ref = ng.op.at(spiceNode(k));
        EXPECT_NEAR(ours, ref, 1e-5 * std::abs(ref) + 1e-4) << "node " << k;
        worst = std::max(worst, std::abs(ours - ref));
    }
    return worst;
}

} // namespace circuittest
