// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/compiler.h"

#include "dk/kernels.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace dk {

namespace {

// Below this resistance a rank-one update would subtract large, nearly equal conductances
// and lose the cached inverse's accuracy; such moves take the full path.
constexpr double kMinUpdateOhms = 10.0;
// A Sherman-Morrison denominator this close to 0 means the update is (nearly) singular.
constexpr double kMinDenominator = 1e-9;

} // namespace

Sys Compiler::compile(const Net& net, double rate) {
    Sys sys;
    NodePairs pairs;
    Mat G;
    compileHead(net, rate, sys, pairs, G);

    if (updateIncrementally(net, rate)) {
        ++updates;
        compileTailWith(net, sys, pairs, inv, row_);
        return sys;
    }
    // Full path; it also repairs a partly applied incremental update.
    inv = std::move(G);
    if (!invert(inv)) {
        valid = false;
        return sys;
    }
    last = net;
    fs = rate;
    valid = true;
    updates = 0;
    compileTailWith(net, sys, pairs, inv, row_);
    keepForRecompile(sys, pairs);
    return sys;
}

void Compiler::keepForRecompile(const Sys& sys, const NodePairs& pairs) {
    pairs_ = pairs;
    gc_ = sys.gc;
    gam_ = sys.gam;
    const size_t n = static_cast<size_t>(inv.r);
    gWork_ = Mat(inv.r, inv.r);
    // Scratch held at its full size rather than reserved, so that a copy of the compiler (copies
    // keep sizes, not capacities) stays allocation-free too.
    invWork_ = Mat(inv.r, inv.r);
    invWork_.a.resize(n * (n + 1)); // invertWith's scratch: n x n and a row of bookkeeping
    u_.assign(n, 0.0);
    v_.assign(n, 0.0);
    changed_.assign(last.res.size(), 0);
}

bool Compiler::recompile(std::span<const double> ohms, Sys& sys) {
    if (!valid || ohms.size() != last.res.size()) return false;
    auto value = [&ohms](size_t k) { return std::max(ohms[k], 0.001); };
    int count = 0;
    for (size_t k = 0; k < ohms.size(); ++k)
        if (!(value(k) == last.res[k].v)) changed_[count++] = static_cast<int>(k);
    bool incremental = updates < maxUpdates && count <= maxChanged;
    for (int c = 0; c < count && incremental; ++c)
        incremental = applyResistorChange(changed_[c], value(changed_[c]));
    if (incremental) {
        ++updates;
    } else {
        // Full path; it also repairs a partly applied incremental update.
        for (size_t k = 0; k < ohms.size(); ++k) last.res[k].v = value(k);
        stampNodal(last, gc_, gam_, gWork_);
        if (!invertWith(gWork_, invWork_)) {
            valid = false;
            return false;
        }
        std::swap(inv, gWork_);
        updates = 0;
    }
    compileTailWith(last, sys, pairs_, inv, row_);
    return true;
}

bool Compiler::updateIncrementally(const Net& net, double rate) {
    if (!valid || rate != fs || !sameTopo(last, net) || updates >= maxUpdates) return false;
    std::vector<int> changed;
    for (size_t k = 0; k < net.res.size(); ++k)
        if (!(net.res[k].v == last.res[k].v)) changed.push_back(static_cast<int>(k));
    if (static_cast<int>(changed.size()) > maxChanged) return false;
    for (int k : changed)
        if (!applyResistorChange(k, net.res[k].v)) return false;
    return true;
}

// Sherman-Morrison: G' = G + dG e e^T with e = e_a - e_b gives
// Z' = Z - (Z e)(e^T Z) dG / (1 + dG e^T Z e), O(n^2) instead of a new inversion.
bool Compiler::applyResistorChange(int index, double newOhms) {
    Net::R2& res = last.res[index];
    const double oldOhms = res.v;
    if (!(oldOhms >= kMinUpdateOhms && newOhms >= kMinUpdateOhms)) return false;
    const double dG = 1.0 / newOhms - 1.0 / oldOhms;
    const int n = inv.r, a = res.a, b = res.b;

    u_.resize(n);
    v_.resize(n);
    double* u = u_.data();
    double* v = v_.data();
    for (int i = 0; i < n; ++i) {
        const double za = a ? inv(i, a - 1) : 0.0;
        const double zb = b ? inv(i, b - 1) : 0.0;
        u[i] = za - zb;
        const double ra = a ? inv(a - 1, i) : 0.0;
        const double rb = b ? inv(b - 1, i) : 0.0;
        v[i] = ra - rb;
    }
    const double M = (a ? u[a - 1] : 0.0) - (b ? u[b - 1] : 0.0);
    const double den = 1.0 + dG * M;
    if (!(std::fabs(den) > kMinDenominator)) return false;
    const double f = dG / den;
    for (int i = 0; i < n; ++i) {
        const double s = u[i] * f;
        if (s == 0.0) continue;
        double* row = inv.a.data() + static_cast<size_t>(i) * n;
        for (int j = 0; j < n; ++j) row[j] -= s * v[j];
    }
    res.v = newOhms;
    return true;
}

} // namespace dk
