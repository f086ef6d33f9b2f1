// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/support/spice_circuits.h"

#include "engine/triode.h"

#include <cmath>
#include <sstream>

namespace circuittest {

namespace {

// The triode laws in closed form. softplus is guarded so that exp never overflows; ngspice's
// pow(x, y) is |x|^y, so every base is kept positive by the branch conditions.
const char* const kTriodeFunctions = R"(.func spl(x) {x > 30 ? x : ln(1 + exp(x))}
.func ig83(vg) {9.901 * vg < -20 ? 0 : 6.177e-4 * pow(spl(9.901 * vg) / 9.901, 1.314)}
.func ip83(vg, vp) {vp > 0 ? 0.002019059 * pow(spl(2.02928 * (vg + vp / 100)) / 2.02928, 1.26) * (1 - exp(-vp)) : 0}
.func ip82(vg, vp) {vp > 0 ? pow(vp * spl(85.3 * (vg / sqrt(vp * vp + 992) + 0.048239266763145196)) / 85.3, 1.35) / 751.3 : 0}
)";

// wrdata with a single scale: "freq re im re im ..." for one point.
bool acPoint(const ngspice::Rows& table, const std::vector<std::string>& nodes,
             std::map<std::string, std::complex<double>>& ac) {
    if (table.size() != 1 || table[0].size() != 1 + 2 * nodes.size()) return false;
    for (size_t k = 0; k < nodes.size(); ++k)
        ac[lower(nodes[k])] = {table[0][1 + 2 * k], table[0][2 + 2 * k]};
    return true;
}

} // namespace

const char* triodeFunctions() {
    return kTriodeFunctions;
}

SpiceResult runNgspice(const std::string& body, const std::vector<std::string>& acNodes,
                       double hz) {
    // Tight Newton tolerances: the defaults leave operating points off by about 1e-5 V.
    const std::string deck =
        std::string(kTriodeFunctions) + body + ".options reltol=1e-12 abstol=1e-15 vntol=1e-12\n";
    std::string control = "op\nset numdgt=16\nprint all\n";
    if (!acNodes.empty()) {
        std::string vectors;
        for (const auto& n : acNodes) vectors += " v(" + lower(n) + ")";
        control += "ac lin 1 " + num(hz) + " " + num(hz) + "\n" + ngspice::tableLines(vectors);
    }
    ngspice::Run run = ngspice::run(deck, control);
    SpiceResult r;
    r.log = run.log;
    r.op = std::move(run.printed);
    const bool acOk = acNodes.empty() || acPoint(run.table, acNodes, r.ac);
    r.ok = run.ok && !r.op.empty() && acOk;
    if (run.ok && !r.ok) r.log = "ngspice left out a requested value\n" + r.log;
    return r;
}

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

} // namespace circuittest
