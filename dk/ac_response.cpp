// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/analysis.h"
#include "dk/kernels.h"
#include "dk/stamp.h"

namespace dk {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Admittance of a coupled set at angular frequency w: (j w L)^-1.
CMat windingAdmittance(const Mat& L, double w) {
    CMat Y(L.r, L.c);
    for (size_t e = 0; e < L.a.size(); ++e) Y.a[e] = Cplx(0.0, w * L.a[e]);
    invertC(Y);
    return Y;
}

// Element s*m + t of J is di_s/dv_t, stamped as a conductance from port t's node pair into port
// s's; entries past the end of a short J or exactly zero are skipped, so they count as zero.
void stampDeviceBlock(CMat& Y, const Net& net, const std::vector<double>& J, int f0, int m) {
    for (int s = 0; s < m; ++s) {
        for (int t = 0; t < m; ++t) {
            const size_t e = static_cast<size_t>(s) * m + t;
            if (e >= J.size() || J[e] == 0.0) continue;
            const Net::Port& ps = net.port[f0 + s];
            const Net::Port& pt = net.port[f0 + t];
            detail::stampPair(Y, ps.a, ps.b, pt.a, pt.b, Cplx(J[e], 0.0));
        }
    }
}

} // namespace

// Builds the complex nodal matrix at w = 2 pi f and a right-hand side holding only the chosen
// input's source currents, then solves once for every node voltage.
std::complex<double> acResponse(const Net& net, const std::vector<std::vector<double>>& J,
                                const std::vector<std::pair<int, int>>& blocks, double f, int input,
                                int a, int b) {
    const int n = net.nodes;
    const double w = kTwoPi * f;
    CMat Y(n, n);
    std::vector<Cplx> c(n);
    for (const Net::R2& r : net.res) detail::stampPair(Y, r.a, r.b, r.a, r.b, Cplx(1.0 / r.v));
    for (const Net::R2& k : net.cap) detail::stampPair(Y, k.a, k.b, k.a, k.b, Cplx(0.0, w * k.v));
    for (const Net::Src& s : net.src) {
        if (!s.node) continue;
        Y(s.node - 1, s.node - 1) += 1.0 / s.r;
        // A 1 V source behind r ohms becomes 1/r siemens to ground plus 1/r amperes injected: r =
        // 50 adds 0.02 S and 0.02 A.
        if (s.input == input) c[s.node - 1] += 1.0 / s.r; // Norton form of a 1 V source
    }
    for (const Net::VC& t : net.vc) detail::stampPair(Y, t.a, t.b, t.c, t.d, Cplx(t.g));
    for (const Net::Cpl& set : net.cpl) {
        const int k = static_cast<int>(set.w.size());
        // A set whose L is not k x k for its k windings, or has no windings, is left unstamped.
        if (set.L.r != k || set.L.c != k || k == 0) continue;
        const CMat Yl = windingAdmittance(set.L, w);
        for (int j = 0; j < k; ++j)
            for (int l = 0; l < k; ++l)
                detail::stampPair(Y, set.w[j].first, set.w[j].second, set.w[l].first,
                                  set.w[l].second, Yl(j, l));
    }
    // Only as many blocks are stamped as both lists provide.
    for (size_t j = 0; j < blocks.size() && j < J.size(); ++j)
        stampDeviceBlock(Y, net, J[j], blocks[j].first, blocks[j].second);
    // An empty diagonal gets the same 1e-12 S leak to ground as the compiled nodal matrix.
    for (int k = 0; k < n; ++k)
        if (Y(k, k) == Cplx(0.0, 0.0)) Y(k, k) = 1e-12;

    // After the solve c holds the node voltages, node k at index k - 1.
    gaussSolveC(n, Y.a.data(), c.data());
    const Cplx va = a ? c[a - 1] : Cplx(0.0);
    const Cplx vb = b ? c[b - 1] : Cplx(0.0);
    return va - vb;
}

} // namespace dk
