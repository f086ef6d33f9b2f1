// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/compiler.h"

#include <vector>

namespace dk {

namespace {

// Projections of N onto the element pairs. For a row pair (a, b), r = -(N row a - N row b);
// the column of an element pair (c, d) is r[c] - r[d] and that of input m is
// -sum r[node] / rs over the sources driving it, in source order (ground terms omitted
// throughout). `work` is the caller's storage: r with a leading 0 for ground, so that node k's
// entry sits at k, then a row of zeros standing for ground's row of N.
class Projector {
  public:
    Projector(const Net& net, const Mat& N, std::vector<double>& work)
        : net_(net), N_(N), w_(work) {
        const size_t n = static_cast<size_t>(N.c);
        w_.assign(2 * n + 1, 0.0);
    }

    void selectRow(int a, int b) {
        const int n = N_.c;
        const double* zero = w_.data() + n + 1;
        const double* na = a ? N_.a.data() + static_cast<size_t>(a - 1) * n : zero;
        const double* nb = b ? N_.a.data() + static_cast<size_t>(b - 1) * n : zero;
        double* r = w_.data() + 1;
        for (int k = 0; k < n; ++k) r[k] = -(na[k] - nb[k]);
    }

    double element(int c, int d) const { return w_[c] - w_[d]; }

    double input(int m) const {
        double s = 0.0;
        for (const Net::Src& src : net_.src)
            if (src.input == m && src.node) s += w_[src.node] / src.r;
        return -s;
    }

    // Fills row `row` of the element-column matrix X, the input matrix U and the port matrix P.
    void fillRow(int row, const NodePairs& pairs, Mat& X, Mat& U, Mat& P) const {
        double* x = X.a.data() + static_cast<size_t>(row) * X.c;
        for (size_t j = 0; j < pairs.size(); ++j) x[j] = element(pairs[j].first, pairs[j].second);
        double* u = U.a.data() + static_cast<size_t>(row) * U.c;
        for (int m = 0; m < U.c; ++m) u[m] = input(m);
        double* p = P.a.data() + static_cast<size_t>(row) * P.c;
        for (size_t j = 0; j < net_.port.size(); ++j)
            p[j] = element(net_.port[j].a, net_.port[j].b);
    }

  private:
    const Net& net_;
    const Mat& N_;
    std::vector<double>& w_;
};

// Gives m the shape r x c, keeping its storage when the shape is already right (every element
// is written afterwards).
void shape(Mat& m, int r, int c) {
    if (m.r != r || m.c != c || m.a.size() != static_cast<size_t>(r) * c) m = Mat(r, c);
}

} // namespace

void compileTail(const Net& net, Sys& sys, const NodePairs& pairs, const Mat& N) {
    std::vector<double> row;
    compileTailWith(net, sys, pairs, N, row);
}

void compileTailWith(const Net& net, Sys& sys, const NodePairs& pairs, const Mat& N,
                     std::vector<double>& row) {
    const int nx = sys.nStates, nu = sys.nInputs, np = sys.nPorts, ny = sys.nOutputs;
    shape(sys.Sxx, nx, nx), shape(sys.Sxu, nx, nu), shape(sys.Sxi, nx, np);
    shape(sys.Spx, np, nx), shape(sys.Spu, np, nu), shape(sys.K, np, np);
    shape(sys.Syx, ny, nx), shape(sys.Syu, ny, nu), shape(sys.Syi, ny, np);

    Projector proj(net, N, row);
    for (int k = 0; k < nx; ++k) {
        proj.selectRow(pairs[k].first, pairs[k].second);
        proj.fillRow(k, pairs, sys.Sxx, sys.Sxu, sys.Sxi);
    }
    for (int k = 0; k < np; ++k) {
        proj.selectRow(net.port[k].a, net.port[k].b);
        proj.fillRow(k, pairs, sys.Spx, sys.Spu, sys.K);
    }
    for (int k = 0; k < ny; ++k) {
        proj.selectRow(net.outs[k].a, net.outs[k].b);
        proj.fillRow(k, pairs, sys.Syx, sys.Syu, sys.Syi);
    }
    sys.finish();
    sys.ready = true;
}

} // namespace dk
