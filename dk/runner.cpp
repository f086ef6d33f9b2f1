// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/runner.h"

#include "dk/dense_product.h"

#include <algorithm>
#include <emmintrin.h>

namespace dk {

namespace {

void keepOrZero(std::vector<double>& vec, size_t n) {
    if (vec.size() != n) vec.assign(n, 0.0);
}

int roundUpToFour(int n) {
    return (n + 3) / 4 * 4;
}

// Column c of a row-major rows x cols matrix into dst (rows values).
void copyColumn(const double* M, int rows, int cols, int c, double* dst) {
    for (int row = 0; row < rows; ++row) dst[row] = M[static_cast<size_t>(row) * cols + c];
}

void zeros(std::vector<double>& vec, size_t n) {
    vec.assign(n, 0.0);
}

// An empty sparse matrix with `rows` rows, each without entries.
void emptyRows(Sys::Csr& m, int rows, int cols) {
    m.clear();
    m.rowStart.assign(static_cast<size_t>(rows) + 1, 0);
    m.ncols = cols;
}

} // namespace

Runner::Runner() {
    if (solveMode() == SolveMode::converged) {
        tol = tolRelaxed = kConvergedTol;
        linearReach = 0;
    }
}

void Runner::set(const Sys& s) {
    sys = s;
    if (!sys.ready) shapeUnready();
    const size_t nx = sys.nStates, np = sys.nPorts;
    keepOrZero(x, nx);
    if (v.size() != np || i.size() != np) {
        zeros(v, np);
        zeros(i, np);
    }
    keepOrZero(jac, 16 * np);
    buildGroups();
    refresh();
}

void Runner::refresh() {
    if (allowDense) {
        sys.Cp.fin(sys.Cp.ncols, true);
        sys.Ck.fin(sys.Ck.ncols, true);
        sys.Cx.fin(sys.Cx.ncols, true);
        sys.Cy.fin(sys.Cy.ncols, true);
    }
    const size_t nx = sys.nStates, np = sys.nPorts, nu = sys.nInputs;
    zeros(p, static_cast<size_t>(roundUpToFour(static_cast<int>(np))));
    zeros(A, np * np);
    zeros(dx, np);
    zeros(r, np);
    zeros(q, static_cast<size_t>(roundUpToFour(static_cast<int>(np))));
    zeros(iOld, np);
    zeros(vBase, np);
    zeros(Ki, np);
    zeros(z, (nx + nu + np + 3) / 4 * 4); // padded with zeros to whole blocks of four
    vPrev = vPrev2 = vPrev3 = v;
    flattenGroups();
    buildNext();
}

// Gives a system without projections matrices of the right shapes, all zero, so that nothing
// the runner does with it reads out of bounds.
void Runner::shapeUnready() {
    const int nx = sys.nStates, np = sys.nPorts, nu = sys.nInputs, ny = sys.nOutputs;
    sys.K = Mat(np, np);
    sys.Kt = Mat(np, np);
    emptyRows(sys.Cp, np, nx + nu);
    emptyRows(sys.Ck, np, np);
    emptyRows(sys.Cx, nx, nx + nu + np);
    emptyRows(sys.Cy, ny, nx + nu + np);
    sys.gc.resize(sys.nCaps, 0.0);
}

// Slot g < nGroups holds the devices of group g, slot nGroups all devices, each in device
// order. Missing or negative group numbers mean group 0.
void Runner::buildGroups() {
    const int nd = static_cast<int>(devs.size());
    auto groupOf = [&](int d) {
        return d < static_cast<int>(groupId.size()) ? std::max(groupId[d], 0) : 0;
    };
    nGroups = 0;
    for (int d = 0; d < nd; ++d) nGroups = std::max(nGroups, groupOf(d) + 1);
    const size_t slots = static_cast<size_t>(nGroups) + 1;
    devsOf.assign(slots, {});
    portsOf.assign(slots, {});
    blocks.assign(slots, {});
    for (int d = 0; d < nd; ++d) {
        const Dev& dev = devs[d];
        for (int slot : {groupOf(d), nGroups}) {
            devsOf[slot].push_back(d);
            for (int k = 0; k < dev.nport; ++k) portsOf[slot].push_back(dev.port0 + k);
            blocks[slot].push_back({dev.port0, dev.nport});
        }
    }
}

void Runner::flattenGroups() {
    const int np = sys.nPorts;
    slot_.assign(portsOf.size(), {});
    slotPorts_.clear();
    slotK_.clear();
    for (size_t g = 0; g < portsOf.size(); ++g) {
        const std::vector<int>& P = portsOf[g];
        const int n = static_cast<int>(P.size());
        bool everyPort = n == np;
        for (int k = 0; k < n && everyPort; ++k) everyPort = P[k] == k;
        bool pairs = true;
        for (const Blk& blk : blocks[g]) pairs = pairs && blk.nport == 2;
        slot_[g] = {n,
                    static_cast<int>(slotPorts_.size()),
                    static_cast<int>(slotK_.size()),
                    everyPort,
                    pairs,
                    luKernelsFor(n)};
        slotPorts_.insert(slotPorts_.end(), P.begin(), P.end());
        for (int row : P)
            for (int col : P) slotK_.push_back(sys.K.a[static_cast<size_t>(row) * np + col]);
    }
    slotLu_.assign(slotK_.size(), 0.0);
    slotPiv_.assign(slotPorts_.size(), 0);
    slotLuOk_.assign(slot_.size(), 0); // K has changed
    slotLuSample_.assign(slot_.size(), 0);
}

void Runner::step(const double* u, double* y) {
    const int nx = sys.nStates, nu = sys.nInputs, np = sys.nPorts;
    if (!sys.ready) {
        std::fill_n(y, sys.nOutputs, 0.0);
        return;
    }
    double* zp = z.data();
    std::copy_n(x.data(), nx, zp);
    std::copy_n(u, nu, zp + nx);
    if (pRows_ + nextRows_ > 0)
        startProduct_(startCols_.data(), pRows_ + nextRows_, nx + nu, zp, nullptr,
                      startOut_.data());
    if (pRows_ > 0)
        std::copy_n(startOut_.data(), np, p.data());
    else
        sys.Cp.apply(zp, p.data());

    // Cubic extrapolation through the last four accepted solutions while the solution moves
    // smoothly: its error falls with the fourth power of the step, so a tone's prediction lands
    // close enough for one short Newton step. When the last sample took more than kSmoothIters
    // Newton steps the solution is jumping from sample to sample (an overdriven burst), and
    // extrapolating a jump multiplies the distance to the next solution: the last solution itself
    // is then the better start.
    predict(lastIters_ <= kSmoothIters);
    stepIters_ = 0;
    ++sampleNo_;
    freshStart_ = chordMissed_;
    chordMissed_ = false;
    evalAllDevices();
    refreshQ();

    const bool joint = sys.nPorts <= jointPorts;
    if (!(joint ? solveAllDevices() : solveSeparateGroups() || solveAllDevices())) rescueSample();
    sweepIdx = 0;
    lastIters_ = stepIters_;

    const double* out = nextOut_.data();
    if (nextRows_ > 0) {
        double* partial = startOut_.data() + pRows_;
        endProduct_(endCols_.data(), nextRows_, np, i.data(), partial, partial);
        out = partial;
    } else {
        std::copy_n(i.data(), np, zp + nx + nu);
        nextSparse_.apply(zp, nextOut_.data());
    }
    std::copy_n(out, nx, x.data());
    std::copy_n(out + nx, sys.nOutputs, y);
}

// The prediction two ports per vector, each lane the scalar formula, and the history moved on.
void Runner::predict(bool smooth) {
    const int np = sys.nPorts;
    double* __restrict v0 = v.data();
    double* __restrict v1 = vPrev.data();
    double* __restrict v2 = vPrev2.data();
    double* __restrict v3 = vPrev3.data();
    const __m128d four = _mm_set1_pd(4.0), six = _mm_set1_pd(6.0);
    int k = 0;
    for (; k + 2 <= np; k += 2) {
        const __m128d t = _mm_loadu_pd(v0 + k), a = _mm_loadu_pd(v1 + k);
        const __m128d b = _mm_loadu_pd(v2 + k), c = _mm_loadu_pd(v3 + k);
        if (smooth)
            _mm_storeu_pd(
                v0 + k,
                _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(four, _mm_add_pd(t, b)), _mm_mul_pd(six, a)), c));
        _mm_storeu_pd(v3 + k, b);
        _mm_storeu_pd(v2 + k, a);
        _mm_storeu_pd(v1 + k, t);
    }
    for (; k < np; ++k) {
        const double t = v0[k];
        if (smooth) v0[k] = 4.0 * (t + v2[k]) - 6.0 * v1[k] - v3[k];
        v3[k] = v2[k];
        v2[k] = v1[k];
        v1[k] = t;
    }
}

void Runner::buildNext() {
    stepMatrix(sys, next_);
    const Mat& F = next_;
    const int cols = F.c;
    // Dense (F itself) or sparse by the rule of the other products.
    long nnz = 0;
    for (double e : F.a) nnz += e != 0.0;
    nextSparse_.clear();
    if (!Sys::Csr::denseRule(F.r, cols, nnz, allowDense)) {
        for (int row = 0; row < F.r; ++row) {
            nextSparse_.appendRow(F, row, 0);
            nextSparse_.closeRow();
        }
        nextSparse_.fin(cols, false);
    }
    nextOut_.assign(static_cast<size_t>(F.r), 0.0);
    buildColumns();
}

// The column-major copies of the dense products; the padding rows stay zero. Allocates nothing
// once the vectors have held as many entries.
void Runner::buildColumns() {
    const Mat& F = next_;
    const int np = sys.nPorts, xu = sys.nStates + sys.nInputs;
    pRows_ = sys.Cp.dense ? roundUpToFour(np) : 0;
    nextRows_ = nextSparse_.rows() == F.r ? 0 : roundUpToFour(F.r);
    const int ld = pRows_ + nextRows_;
    startCols_.assign(static_cast<size_t>(ld) * xu, 0.0);
    for (int c = 0; c < xu; ++c) {
        double* col = startCols_.data() + static_cast<size_t>(c) * ld;
        if (pRows_ > 0) copyColumn(sys.Cp.full.data(), np, xu, c, col);
        if (nextRows_ > 0) copyColumn(F.a.data(), F.r, F.c, c, col + pRows_);
    }
    endCols_.assign(static_cast<size_t>(nextRows_) * np, 0.0);
    if (nextRows_ > 0)
        for (int c = 0; c < np; ++c)
            copyColumn(F.a.data(), F.r, F.c, xu + c,
                       endCols_.data() + static_cast<size_t>(c) * nextRows_);
    startOut_.assign(static_cast<size_t>(ld), 0.0);
    startProduct_ = columnKernelFor(ld);
    endProduct_ = columnKernelFor(nextRows_);
    // A small K, dense or not, costs less as a padded column product than by indexed access.
    const bool kColumns = sys.Ck.dense || (allowDense && np <= 8);
    kRows_ = kColumns ? roundUpToFour(np) : 0;
    kCols_.assign(static_cast<size_t>(kRows_) * np, 0.0);
    kProduct_ = columnKernelFor(kRows_);
    if (kRows_ > 0)
        for (int c = 0; c < np; ++c)
            copyColumn(sys.K.a.data(), np, np, c, kCols_.data() + static_cast<size_t>(c) * kRows_);
}

} // namespace dk
