// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/compiler.h"

#include <vector>

namespace dk {

namespace {

// Projections of N onto the element pairs. For a row pair (a, b), r = -(N row a - N row b);
// the column of an element pair (c, d) is r[c] - r[d] and that of input m is
// -sum r[node] / rs over the sources driving it (ground terms omitted throughout).
class Projector {
  public:
    Projector(const Net& net, const Mat& N, int nInputs) : N_(N), r_(N.c) {
        drives_.resize(nInputs);
        for (const Net::Src& s : net.src)
            if (s.input >= 0) drives_[s.input].push_back(s);
    }

    void selectRow(int a, int b) {
        const int n = N_.c;
        for (int k = 0; k < n; ++k) {
            const double na = a ? N_(a - 1, k) : 0.0;
            const double nb = b ? N_(b - 1, k) : 0.0;
            r_[k] = -(na - nb);
        }
    }

    double element(int c, int d) const {
        const double rc = c ? r_[c - 1] : 0.0;
        const double rd = d ? r_[d - 1] : 0.0;
        return rc - rd;
    }

    double input(int m) const {
        double s = 0.0;
        for (const Net::Src& src : drives_[m])
            if (src.node) s += r_[src.node - 1] / src.r;
        return -s;
    }

    // Fills row `row` of the element-column matrix X, the input matrix U and the port matrix P.
    void fillRow(int row, const NodePairs& pairs, const std::vector<Net::Port>& ports, Mat& X,
                 Mat& U, Mat& P) const {
        for (size_t j = 0; j < pairs.size(); ++j)
            X(row, static_cast<int>(j)) = element(pairs[j].first, pairs[j].second);
        for (int m = 0; m < U.c; ++m) U(row, m) = input(m);
        for (size_t j = 0; j < ports.size(); ++j)
            P(row, static_cast<int>(j)) = element(ports[j].a, ports[j].b);
    }

  private:
    const Mat& N_;
    std::vector<double> r_;
    std::vector<std::vector<Net::Src>> drives_;
};

} // namespace

void compileTail(const Net& net, Sys& sys, const NodePairs& pairs, const Mat& N) {
    const int nx = sys.nStates, nu = sys.nInputs, np = sys.nPorts, ny = sys.nOutputs;
    sys.Sxx = Mat(nx, nx), sys.Sxu = Mat(nx, nu), sys.Sxi = Mat(nx, np);
    sys.Spx = Mat(np, nx), sys.Spu = Mat(np, nu), sys.K = Mat(np, np);
    sys.Syx = Mat(ny, nx), sys.Syu = Mat(ny, nu), sys.Syi = Mat(ny, np);

    Projector proj(net, N, nu);
    for (int k = 0; k < nx; ++k) {
        proj.selectRow(pairs[k].first, pairs[k].second);
        proj.fillRow(k, pairs, net.port, sys.Sxx, sys.Sxu, sys.Sxi);
    }
    for (int k = 0; k < np; ++k) {
        proj.selectRow(net.port[k].a, net.port[k].b);
        proj.fillRow(k, pairs, net.port, sys.Spx, sys.Spu, sys.K);
    }
    for (int k = 0; k < ny; ++k) {
        proj.selectRow(net.outs[k].a, net.outs[k].b);
        proj.fillRow(k, pairs, net.port, sys.Syx, sys.Syu, sys.Syi);
    }
    sys.finish();
    sys.ready = true;
}

} // namespace dk
