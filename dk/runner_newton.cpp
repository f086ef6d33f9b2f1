// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/kernels.h"
#include "dk/runner.h"

#include <cmath>

namespace dk {

namespace {

// A residual this large means the iteration has diverged; the group gives up at once.
constexpr double kDiverged = 1e30;
// Fallback stage: more iterations, shorter steps, and a line search.
constexpr int kRescueIter = 60;
constexpr double kRescueStep = 10.0;
constexpr int kRescueCalls = 4;
constexpr int kLineTries = 6;

// max that keeps a NaN once seen, so that a NaN residual never passes for convergence.
inline double maxKeepNan(double acc, double a) {
    if (std::isnan(acc)) return acc;
    return a <= acc ? acc : a; // a NaN `a` is taken
}

} // namespace

void Runner::evalDevice(const Dev& d) {
    double J[16];
    const int p0 = d.port0, m = d.nport;
    fn(d, v.data() + p0, i.data() + p0, J);
    for (int row = 0; row < m; ++row) {
        double* dst = jac.data() + static_cast<size_t>(p0 + row) * 16;
        for (int c = 0; c < m; ++c) dst[c] = J[row * m + c];
    }
}

void Runner::evalAllDevices() {
    for (const Dev& d : devs) evalDevice(d);
}

void Runner::refreshQ() {
    sys.Ck.apply(i.data(), Ki.data());
    for (int k = 0; k < sys.nPorts; ++k) q[k] = p[k] + Ki[k];
}

// Re-evaluates the devices of group g and moves q by the columns of K of the currents that
// changed, so q stays equal to p + K i and later groups see the new currents.
void Runner::evalGroup(int g) {
    const std::vector<int>& P = portsOf[g];
    for (int port : P) iOld[port] = i[port];
    for (int d : devsOf[g]) evalDevice(devs[d]);
    const int np = sys.nPorts;
    for (int port : P) {
        const double delta = i[port] - iOld[port];
        if (delta == 0.0) continue;
        const double* col = sys.Kt.a.data() + static_cast<size_t>(port) * np;
        for (int k = 0; k < np; ++k) q[k] += col[k] * delta;
    }
}

double Runner::groupResidual(int g) {
    const std::vector<int>& P = portsOf[g];
    double R = 0.0;
    for (size_t k = 0; k < P.size(); ++k) {
        r[k] = v[P[k]] - q[P[k]];
        R = maxKeepNan(R, std::fabs(r[k]));
    }
    return R;
}

void Runner::buildA(int g, double* M) const {
    const std::vector<int>& P = portsOf[g];
    const std::vector<Blk>& B = blocks[g];
    const int n = static_cast<int>(P.size()), np = sys.nPorts;
    const double* K = sys.K.a.data();
    const double* J = jac.data();
    for (int k = 0; k < n; ++k) {
        const int b = P[k];
        const double* Kb = K + static_cast<size_t>(b) * np;
        double* row = M + static_cast<size_t>(k) * n;
        int o = 0;
        for (const Blk& blk : B) {
            const int c = blk.port0, m = blk.nport;
            for (int t = 0; t < m; ++t) {
                double s = 0.0;
                for (int j = 0; j < m; ++j) s += Kb[c + j] * J[static_cast<size_t>(c + j) * 16 + t];
                row[o + t] = (b == c + t ? 1.0 : 0.0) - s;
            }
            o += m;
        }
    }
}

double Runner::solveGroup(int g) {
    const std::vector<int>& P = portsOf[g];
    const int n = static_cast<int>(P.size());
    const double limit = sweepIdx < 1 ? tol : tolRelaxed;
    double entry = 0.0;
    for (int it = 0;;) {
        const double R = groupResidual(g);
        if (it == 0) entry = R;
        if (!(R < kDiverged)) return R;
        if (R < limit) return entry;
        buildA(g, A.data());
        for (int k = 0; k < n; ++k) dx[k] = -r[k];
        if (!gaussSolve(n, A.data(), dx.data())) return entry;
        double m = 0.0;
        for (int k = 0; k < n; ++k) {
            const double a = std::fabs(dx[k]);
            if (a > m) m = a;
        }
        const double scale = m > maxStep ? maxStep / m : 1.0;
        if (rescue) {
            lineSearch(g, scale, R);
        } else {
            for (int k = 0; k < n; ++k) v[P[k]] += scale * dx[k];
            evalGroup(g);
        }
        if (++it >= maxIter) return entry;
    }
}

// Backtracks along the Newton step until the residual falls below R (halving up to
// kLineTries times; the last try is taken whatever it gives).
void Runner::lineSearch(int g, double scale, double R) {
    const std::vector<int>& P = portsOf[g];
    const int n = static_cast<int>(P.size());
    for (int k = 0; k < n; ++k) vBase[k] = v[P[k]];
    double alpha = 1.0;
    for (int t = 1; t <= kLineTries; ++t) {
        for (int k = 0; k < n; ++k) v[P[k]] = vBase[k] + dx[k] * scale * alpha;
        evalGroup(g);
        double Rt = 0.0;
        for (int k = 0; k < n; ++k) Rt = maxKeepNan(Rt, std::fabs(v[P[k]] - q[P[k]]));
        if (Rt < R || t == kLineTries) return;
        alpha *= 0.5;
    }
}

// Stage 1: sweeps over the separate groups. Every call reports the residual it found on entry,
// so acceptance means a whole sweep found each group consistent with what the others did.
bool Runner::solveSeparateGroups() {
    for (int s = 0; s < maxSweeps; ++s) {
        sweepIdx = s;
        double R = 0.0;
        for (int g = 0; g < nGroups; ++g) R = maxKeepNan(R, solveGroup(g));
        if (R < (s == 0 ? tol : tolRelaxed)) return true;
    }
    return false;
}

// Stage 2: all devices in one Newton system.
bool Runner::solveAllDevices() {
    sweepIdx = 0;
    for (int c = 0; c < maxAll; ++c)
        if (solveGroup(nGroups) < tol) return true;
    return false;
}

// Stage 3: restart from the previous sample's solution with short, damped steps. A sample that
// still does not converge goes on with the last iterate.
void Runner::rescueSample() {
    const int np = sys.nPorts;
    for (int k = 0; k < np; ++k) v[k] = vPrev[k];
    evalAllDevices();
    refreshQ();
    const int savedIter = maxIter;
    const double savedStep = maxStep;
    maxIter = kRescueIter;
    maxStep = kRescueStep;
    rescue = true;
    bool done = false;
    for (int c = 0; c < kRescueCalls && !done; ++c) done = solveGroup(nGroups) < tol;
    if (!done && !(groupResidual(nGroups) < tol)) ++missed;
    maxIter = savedIter;
    maxStep = savedStep;
    rescue = false;
}

} // namespace dk
