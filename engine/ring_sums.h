// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The drum's long sums over its float rings, in double precision. A plain running sum is one long
// chain of dependent additions; these keep 16 partial sums instead (the term of index k goes to
// partial k mod 16, in order of k) and add the partials in a fixed tree at the end, so the result
// depends only on the values summed, never on where they sit in the ring or on which code path
// ran. Baseline SSE2 runs four partials per instruction pair; the wrapped ring positions take a
// scalar loop with the same grouping and give the same bits.

namespace trevak {

// sum over k = 0 .. taps - 1 of h[k] ring[newest - k], indices below 0 wrapped by adding size.
double ringFilterSum(const double* h, int taps, const float* ring, int size, int newest);

// Filter outputs for a block of kFilterBlock consecutive samples at once, which loads each
// coefficient once for the whole block: y[i] = sum over k = 0 .. taps - 1 of h[k] x[taps - 1 + i -
// k] for i = 0 .. kFilterBlock - 1, x holding taps - 1 + kFilterBlock values, oldest first. Each
// output keeps two partial sums (even and odd k, each in order of k) added at the end, on both
// vector paths alike; the grouping differs from ringFilterSum's, so the two agree to rounding only.
constexpr int kFilterBlock = 16;
void filterBlock(const double* h, int taps, const double* x, double* y);

// Symmetric spreads of ring[j] by the one-sided kernels a (length la) and b (length lb >= la):
// k[0] ring[j] + sum over l >= 1 of k[l] (ring[j + l] + ring[j - l]), indices wrapped into the
// ring.
void ringSpreads(const float* a, int la, const float* b, int lb, const float* ring, int size, int j,
                 double& sa, double& sb);

} // namespace trevak
