// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/dense_product.h"
#include "dk/kernels.h"
#include "dk/runner.h"

#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <type_traits>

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

// Both entries of a block's row at once: (K0, K1) times the device's Jacobian rows (j00, j01) and
// (j10, j11) gives (K0 j00 + K1 j10, K0 j01 + K1 j11), the sums of the general loop in its order.
// The delta comes afterwards, out of the loop: 1 + (0 - s) is exactly 1 - s. Instantiated with a
// constant size for the common group of four triodes, so that the loops unroll completely.
template <class Size>
inline void pairsCore(Size size, const double* Kg, const double* jac, const Runner::Blk* blk,
                      double* M) {
    const int n = size;
    const __m128d zero = _mm_setzero_pd();
    for (int o = 0; o < n; o += 2, ++blk) {
        const double* Jc = jac + static_cast<size_t>(blk->port0) * 16;
        const __m128d j0 = _mm_loadu_pd(Jc), j1 = _mm_loadu_pd(Jc + 16);
        for (int k = 0; k < n; ++k) {
            const __m128d kb = _mm_loadu_pd(Kg + k * n + o);
            const __m128d sum = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(kb, kb), j0),
                                           _mm_mul_pd(_mm_unpackhi_pd(kb, kb), j1));
            _mm_storeu_pd(M + k * n + o, _mm_sub_pd(zero, sum));
        }
        M[o * n + o] += 1.0;
        M[(o + 1) * n + o + 1] += 1.0;
    }
}

// The loops of a Newton step over a slot that holds every port in order, two ports per vector.
// Element by element the same operations as the general loops, and the maxima are exact, so the
// results are the same bits.

// r = v - q; returns max |r|, or NaN when any entry of r is NaN.
inline double residualInOrder(const double* v, const double* q, double* r, int n) {
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d m = _mm_setzero_pd(), nan = _mm_setzero_pd();
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        const __m128d d = _mm_sub_pd(_mm_loadu_pd(v + k), _mm_loadu_pd(q + k));
        _mm_storeu_pd(r + k, d);
        nan = _mm_or_pd(nan, _mm_cmpunord_pd(d, d));
        m = _mm_max_pd(m, _mm_andnot_pd(sign, d));
    }
    if (k < n) { // an odd count: the last entry in the low lane of both
        const __m128d d = _mm_sub_sd(_mm_load_sd(v + k), _mm_load_sd(q + k));
        _mm_store_sd(r + k, d);
        nan = _mm_or_pd(nan, _mm_cmpunord_sd(d, d));
        m = _mm_max_sd(m, _mm_andnot_pd(sign, d));
    }
    if (_mm_movemask_pd(nan) != 0) return std::numeric_limits<double>::quiet_NaN();
    return _mm_cvtsd_f64(_mm_max_sd(m, _mm_unpackhi_pd(m, m)));
}

// max |x| over the entries that are not NaN (0 when there are none).
inline double largestMagnitude(const double* x, int n) {
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d m = _mm_setzero_pd();
    int k = 0;
    for (; k + 2 <= n; k += 2)
        m = _mm_max_pd(_mm_andnot_pd(sign, _mm_loadu_pd(x + k)), m); // a NaN entry yields m
    double M = _mm_cvtsd_f64(_mm_max_sd(m, _mm_unpackhi_pd(m, m)));
    if (k < n && std::fabs(x[k]) > M) M = std::fabs(x[k]);
    return M;
}

} // namespace

void Runner::evalDevice(const Dev& d) {
    double J[16];
    const int p0 = d.port0, m = d.nport;
    fn(d, v.data() + p0, i.data() + p0, J);
    double* dst = jac.data() + static_cast<size_t>(p0) * 16;
    for (int row = 0; row < m; ++row, dst += 16)
        for (int c = 0; c < m; ++c) dst[c] = J[row * m + c];
}

void Runner::evalAllDevices() {
    if (batch) {
        batch(devs.data(), static_cast<int>(devs.size()), v.data(), i.data(), jac.data());
        return;
    }
    for (const Dev& d : devs) evalDevice(d);
}

void Runner::refreshQ() {
    const int np = sys.nPorts;
    if (kRows_ > 0) {
        kProduct_(kCols_.data(), kRows_, np, i.data(), p.data(), q.data());
        return;
    }
    sys.Ck.apply(i.data(), Ki.data());
    const double* __restrict pp = p.data();
    const double* __restrict ki = Ki.data();
    double* __restrict qq = q.data();
    for (int k = 0; k < np; ++k) qq[k] = pp[k] + ki[k];
}

// Re-evaluates the devices of group g and moves q by the columns of K of the currents that
// changed, so q stays equal to p + K i and later groups see the new currents. A group of every
// port recomputes q = p + K i in one product instead.
void Runner::evalGroup(int g) {
    const Slot& s = slot_[g];
    if (s.everyPort) {
        if (devsOf[g].size() == devs.size())
            evalAllDevices();
        else
            for (int d : devsOf[g]) evalDevice(devs[d]);
        refreshQ();
        return;
    }
    const int* P = slotPorts_.data() + s.ports;
    double* __restrict cur = i.data();
    double* __restrict old = iOld.data();
    for (int k = 0; k < s.n; ++k) old[P[k]] = cur[P[k]];
    for (int d : devsOf[g]) evalDevice(devs[d]);
    const int np = sys.nPorts;
    double* __restrict qq = q.data();
    for (int k = 0; k < s.n; ++k) {
        const double delta = cur[P[k]] - old[P[k]];
        if (delta == 0.0) continue;
        const double* __restrict col = sys.Kt.a.data() + static_cast<size_t>(P[k]) * np;
        for (int r = 0; r < np; ++r) qq[r] += col[r] * delta;
    }
}

double Runner::groupResidual(int g) {
    const Slot& s = slot_[g];
    if (s.everyPort) return residualInOrder(v.data(), q.data(), r.data(), s.n);
    const int* P = slotPorts_.data() + s.ports;
    double R = 0.0;
    for (int k = 0; k < s.n; ++k) {
        r[k] = v[P[k]] - q[P[k]];
        R = maxKeepNan(R, std::fabs(r[k]));
    }
    return R;
}

// Row k of A holds, for each device block of the group (its columns o .. o + m - 1 belong to
// ports c .. c + m - 1), delta - sum over j of K[P[k]][c + j] jac[c + j][t]; K at the group's own
// ports is the slot's n x n copy, whose column o + j is port c + j (so the delta is k == o + t).
// A group of two-port devices only, the common case, has its own loop.
void Runner::buildA(int g, double* M) const {
    const Slot& s = slot_[g];
    if (s.pairs) {
        buildPairs(g, M);
        return;
    }
    const int n = s.n;
    const double* Kg = slotK_.data() + s.k;
    int o = 0;
    for (const Blk& blk : blocks[g]) {
        const int m = blk.nport;
        const double* Jc = jac.data() + static_cast<size_t>(blk.port0) * 16;
        for (int k = 0; k < n; ++k) {
            const double* Kb = Kg + static_cast<size_t>(k) * n + o;
            double* row = M + static_cast<size_t>(k) * n + o;
            for (int t = 0; t < m; ++t) {
                double sum = 0.0;
                for (int j = 0; j < m; ++j) sum += Kb[j] * Jc[j * 16 + t];
                row[t] = (k == o + t ? 1.0 : 0.0) - sum;
            }
        }
        o += m;
    }
}

void Runner::buildPairs(int g, double* M) const {
    const Slot& s = slot_[g];
    const double* Kg = slotK_.data() + s.k;
    if (s.n == 8)
        pairsCore(std::integral_constant<int, 8>{}, Kg, jac.data(), blocks[g].data(), M);
    else
        pairsCore(s.n, Kg, jac.data(), blocks[g].data(), M);
}

// Builds and factors the slot's matrix at the present Jacobians.
bool Runner::factor(int g) {
    const Slot& s = slot_[g];
    double* lu = slotLu_.data() + s.k;
    buildA(g, lu);
    slotLuOk_[g] = s.lu.factor(s.n, lu, slotPiv_.data() + s.ports);
    slotLuSample_[g] = sampleNo_;
    return slotLuOk_[g];
}

// Newton's method with the chord shortcut: a step may reuse the slot's last factorisation (from an
// earlier iteration or sample, so at slightly older Jacobians) instead of building and factoring
// the matrix again. When such a step leaves the group unconverged, the next step refactors at the
// present Jacobians, so the iteration never continues on stale factors. The line search of the
// rescue stage always refactors.
double Runner::solveGroup(int g) {
    const Slot& s = slot_[g];
    const int n = s.n;
    const int* P = slotPorts_.data() + s.ports;
    const double limit = sweepIdx < 1 ? tol : tolRelaxed;
    double entry = 0.0;
    bool stale = rescue || freshStart_;
    bool reused = false;
    reachedLimit_ = false;
    for (int it = 0;;) {
        const double R = groupResidual(g);
        if (it == 0) entry = R;
        if (!(R < kDiverged)) return R;
        if (R < limit) {
            reachedLimit_ = true;
            return entry;
        }
        // Factors from the last sample that no longer converge: the Jacobians move faster than
        // the chord steps can follow, so the next sample factors at once.
        if (reused && slotLuSample_[g] + 1 >= sampleNo_) chordMissed_ = true;
        const bool reuse = slotLuOk_[g] && !stale;
        reused = reuse;
        if (!reuse && !factor(g)) return entry;
        stale = true; // unless this step converges, the next one refactors
        ++stepIters_;
        for (int k = 0; k < n; ++k) dx[k] = -r[k];
        s.lu.solve(n, slotLu_.data() + s.k, slotPiv_.data() + s.ports, dx.data());
        double m = 0.0;
        if (s.everyPort) {
            m = largestMagnitude(dx.data(), n);
        } else {
            for (int k = 0; k < n; ++k) {
                const double a = std::fabs(dx[k]);
                if (a > m) m = a;
            }
        }
        const double scale = m > maxStep ? maxStep / m : 1.0;
        if (rescue) {
            lineSearch(g, scale, R);
        } else {
            if (s.everyPort)
                for (int k = 0; k < n; ++k) v[k] += scale * dx[k];
            else
                for (int k = 0; k < n; ++k) v[P[k]] += scale * dx[k];
            if (s.everyPort && m < linearReach * limit && acceptLinearised(g, limit)) {
                reachedLimit_ = true;
                return entry;
            }
            evalGroup(g);
        }
        if (++it >= maxIter) return entry;
    }
}

// After a full step dx shorter than linearReach tolerances on a slot of every port: moves each
// device's currents by its Jacobian times dx, and q with them. True when the residual is then below
// limit; otherwise the caller evaluates the devices, which replaces the moved currents.
bool Runner::acceptLinearised(int g, double limit) {
    if (slot_[g].pairs) {
        movePairsLinearised(slot_[g].n);
        refreshQ();
        return groupResidual(g) < limit;
    }
    for (const Blk& b : blocks[g]) {
        const double* J = jac.data() + static_cast<size_t>(b.port0) * 16;
        const double* d = dx.data() + b.port0;
        double* cur = i.data() + b.port0;
        double moved[16];
        for (int r = 0; r < b.nport; ++r) {
            double sum = 0.0;
            for (int c = 0; c < b.nport; ++c) sum += J[r * 16 + c] * d[c];
            moved[r] = sum;
        }
        for (int r = 0; r < b.nport; ++r) cur[r] += moved[r];
    }
    refreshQ();
    return groupResidual(g) < limit;
}

// The same for a slot of every port that holds two-port devices only (ports 2d and 2d + 1 belong
// to device d): both rows of a device's Jacobian times its two steps side by side.
void Runner::movePairsLinearised(int n) {
    const double* J = jac.data();
    const double* d = dx.data();
    double* cur = i.data();
    for (int k = 0; k < n; k += 2) {
        const __m128d step = _mm_loadu_pd(d + k);
        const __m128d row0 = _mm_mul_pd(_mm_loadu_pd(J + static_cast<size_t>(k) * 16), step);
        const __m128d row1 = _mm_mul_pd(_mm_loadu_pd(J + static_cast<size_t>(k + 1) * 16), step);
        const __m128d moved = _mm_add_pd(_mm_unpacklo_pd(row0, row1), _mm_unpackhi_pd(row0, row1));
        _mm_storeu_pd(cur + k, _mm_add_pd(_mm_loadu_pd(cur + k), moved));
    }
}

// Backtracks along the Newton step until the residual falls below R (halving up to
// kLineTries times; the last try is taken whatever it gives).
void Runner::lineSearch(int g, double scale, double R) {
    const Slot& s = slot_[g];
    const int n = s.n;
    const int* P = slotPorts_.data() + s.ports;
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
        // A call that ended below tol leaves the state it measured, so the next call would only
        // measure it again.
        if (solveGroup(nGroups) < tol || reachedLimit_) return true;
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
