// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/head_preamps.h"

#include "dk/compiler.h"
#include "dk/dense_product.h"
#include "dk/kernels.h"
#include "engine/built.h"
#include "engine/helpers.h"
#include "engine/playback_head.h"
#include "engine/triode.h"

#include <immintrin.h>
#include <stdexcept>
#include <type_traits>

namespace trevak {

namespace {

// The stage is compiled with its node driven through this resistance by a probe source; any
// value gives the same maps, one near the stage's own output resistance keeps the arithmetic
// that separates the two well conditioned.
constexpr double kProbeOhms = 10e3;

} // namespace

void HeadPreamps::compile(const Parts& p, double rate) {
    Built stage;
    Helpers h(stage, p);
    double gm, rp;
    smallSignal(p.preOpV, p.preOpI, gm, rp);
    h.src(headNode("hb", 0), 1.0, 0);
    addPreampStage(h, 0, gm, rp);
    h.src(headNode("h", 0), kProbeOhms, 1);
    stage.net.out(headNode("h", 0), "0");
    dk::Compiler comp;
    const dk::Sys sys = comp.compile(stage.net, rate);
    if (!sys.ready || sys.nPorts != 0 || sys.nInputs != 2 || sys.nOutputs != 1 ||
        sys.nStates > kMaxStates)
        throw std::runtime_error("head preamplifier: not a small linear stage");
    dk::Mat F;
    dk::stepMatrix(sys, F); // columns [x, terminal, probe]
    n = sys.nStates;
    // With the probe source e behind R at the node, V = a z + b e for z = [x, terminal], where
    // b = (1/R) / (G + 1/R) and a z = J / (G + 1/R) for the stage's output conductance G and its
    // short-circuit current J. The open-circuit voltage is J / G, the source resistance 1 / G.
    const double* vRow = &F(n, 0);
    const double b = vRow[n + 1];
    if (!(b > 0.0 && b < 1.0)) throw std::runtime_error("head preamplifier: no output coupling");
    sourceOhms = kProbeOhms * b / (1.0 - b);
    for (int j = 0; j <= n; ++j) open[j] = vRow[j] / (1.0 - b);
    // The probe voltage that holds the node at V is (V - a z) / b; put it into the state rows.
    for (int r = 0; r < n; ++r) {
        const double fe = F(r, n + 1);
        for (int j = 0; j <= n; ++j) next[r][j] = F(r, j) - fe * vRow[j] / b;
        next[r][n + 1] = fe / b;
    }
    for (auto& row : x)
        for (double& e : row) e = 0.0;
}

namespace {

using Rows = const double (*)[HeadPreamps::kMaxStates + 2];
using States = double (*)[HeadPreamps::kHeads];

// The four heads side by side, one per lane; every lane forms the running sum over z in order, so
// both paths give the same bits. z is [the N states, terminal, node] for the update and [the N
// states, terminal] for the sources.
template <int N>
void advanceBaseline(Rows m, States x, const double* terminal, const double* node) {
    __m128d z[N + 2][2];
    for (int j = 0; j < N; ++j) z[j][0] = _mm_loadu_pd(x[j]), z[j][1] = _mm_loadu_pd(x[j] + 2);
    z[N][0] = _mm_loadu_pd(terminal), z[N][1] = _mm_loadu_pd(terminal + 2);
    z[N + 1][0] = _mm_loadu_pd(node), z[N + 1][1] = _mm_loadu_pd(node + 2);
    __m128d y[N][2];
    for (int r = 0; r < N; ++r)
        for (int h = 0; h < 2; ++h) {
            __m128d acc = _mm_mul_pd(_mm_set1_pd(m[r][0]), z[0][h]);
            for (int j = 1; j < N + 2; ++j)
                acc = _mm_add_pd(acc, _mm_mul_pd(_mm_set1_pd(m[r][j]), z[j][h]));
            y[r][h] = acc;
        }
    for (int r = 0; r < N; ++r) _mm_storeu_pd(x[r], y[r][0]), _mm_storeu_pd(x[r] + 2, y[r][1]);
}

template <int N>
[[gnu::target("avx")]] void advanceWide(Rows m, States x, const double* terminal,
                                        const double* node) {
    __m256d z[N + 2];
    for (int j = 0; j < N; ++j) z[j] = _mm256_loadu_pd(x[j]);
    z[N] = _mm256_loadu_pd(terminal);
    z[N + 1] = _mm256_loadu_pd(node);
    __m256d y[N];
    for (int r = 0; r < N; ++r) {
        __m256d acc = _mm256_mul_pd(_mm256_broadcast_sd(&m[r][0]), z[0]);
        for (int j = 1; j < N + 2; ++j)
            acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(&m[r][j]), z[j]));
        y[r] = acc;
    }
    for (int r = 0; r < N; ++r) _mm256_storeu_pd(x[r], y[r]);
}

template <int N>
void sourcesBaseline(const double* m, const double (*x)[HeadPreamps::kHeads], const double* terminal,
                     double* out) {
    for (int h = 0; h < 4; h += 2) {
        __m128d acc = _mm_mul_pd(_mm_set1_pd(m[0]), _mm_loadu_pd(x[0] + h));
        for (int j = 1; j < N; ++j)
            acc = _mm_add_pd(acc, _mm_mul_pd(_mm_set1_pd(m[j]), _mm_loadu_pd(x[j] + h)));
        acc = _mm_add_pd(acc, _mm_mul_pd(_mm_set1_pd(m[N]), _mm_loadu_pd(terminal + h)));
        _mm_storeu_pd(out + h, acc);
    }
}

template <int N>
[[gnu::target("avx")]] void sourcesWide(const double* m, const double (*x)[HeadPreamps::kHeads],
                                        const double* terminal, double* out) {
    __m256d acc = _mm256_mul_pd(_mm256_broadcast_sd(m), _mm256_loadu_pd(x[0]));
    for (int j = 1; j < N; ++j)
        acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(m + j), _mm256_loadu_pd(x[j])));
    acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(m + N), _mm256_loadu_pd(terminal)));
    _mm256_storeu_pd(out, acc);
}

// Calls run(std::integral_constant<int, N>{}, wide) for N == n, with wide telling the vector path;
// false when n is outside 1 .. kMaxStates.
template <class Run>
bool withSize(int n, Run&& run) {
    const bool wide = dk::vectorPath() == dk::VectorPath::wide;
    switch (n) {
    case 1: run(std::integral_constant<int, 1>{}, wide); return true;
    case 2: run(std::integral_constant<int, 2>{}, wide); return true;
    case 3: run(std::integral_constant<int, 3>{}, wide); return true;
    case 4: run(std::integral_constant<int, 4>{}, wide); return true;
    case 5: run(std::integral_constant<int, 5>{}, wide); return true;
    case 6: run(std::integral_constant<int, 6>{}, wide); return true;
    case 7: run(std::integral_constant<int, 7>{}, wide); return true;
    case 8: run(std::integral_constant<int, 8>{}, wide); return true;
    default: return false;
    }
}

} // namespace

void HeadPreamps::sources(const double terminal[kHeads], double out[kHeads]) const {
    const bool done = withSize(n, [&](auto size, bool wide) {
        constexpr int N = decltype(size)::value;
        if (wide)
            sourcesWide<N>(open, x, terminal, out);
        else
            sourcesBaseline<N>(open, x, terminal, out);
    });
    if (!done)
        for (int k = 0; k < kHeads; ++k) out[k] = 0.0;
}

void HeadPreamps::advance(const double terminal[kHeads], const double node[kHeads]) {
    withSize(n, [&](auto size, bool wide) {
        constexpr int N = decltype(size)::value;
        if (wide)
            advanceWide<N>(next, x, terminal, node);
        else
            advanceBaseline<N>(next, x, terminal, node);
    });
}

void HeadPreamps::rest(const double node[kHeads]) {
    // The fixed point of advance under constant inputs: (I - N) x = g V, N the state columns of
    // `next` and g its node column.
    double A[kMaxStates * kMaxStates];
    int piv[kMaxStates];
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < n; ++j) A[r * n + j] = (r == j ? 1.0 : 0.0) - next[r][j];
    const bool ok = dk::luFactor(n, A, piv);
    for (int k = 0; k < kHeads; ++k) {
        double s[kMaxStates];
        for (int r = 0; r < n; ++r) s[r] = ok ? next[r][n + 1] * node[k] : 0.0;
        if (ok) dk::luSolve(n, A, piv, s);
        for (int r = 0; r < n; ++r) x[r][k] = s[r];
    }
}

} // namespace trevak
