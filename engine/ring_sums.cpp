// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/ring_sums.h"

#include <emmintrin.h>

namespace trevak {

namespace {

constexpr int kParts = 16;

// The partials added pairwise: 8 sums of two, then 4, 2, 1.
double addTree(double* part) {
    for (int w = kParts / 2; w >= 1; w /= 2)
        for (int p = 0; p < w; ++p) part[p] += part[p + w];
    return part[0];
}

// ring[newest - k] with the wrap.
inline double back(const float* ring, int size, int newest, int k) {
    const int at = newest - k;
    return ring[at < 0 ? at + size : at];
}

inline int wrap(int at, int size) {
    return at >= size ? at - size : at < 0 ? at + size : at;
}

// Four floats x[-k-3 .. -k] as doubles in order of k: (x[-k], x[-k-1]) and (x[-k-2], x[-k-3]).
inline void loadBackward(const float* x, int k, __m128d& lo, __m128d& hi) {
    const __m128 f = _mm_shuffle_ps(_mm_loadu_ps(x - k - 3), _mm_loadu_ps(x - k - 3),
                                    _MM_SHUFFLE(0, 1, 2, 3));
    lo = _mm_cvtps_pd(f);
    hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
}

inline void loadForward(const float* x, __m128d& lo, __m128d& hi) {
    const __m128 f = _mm_loadu_ps(x);
    lo = _mm_cvtps_pd(f);
    hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
}

} // namespace

double ringFilterSum(const double* h, int taps, const float* ring, int size, int newest) {
    alignas(16) double part[kParts] = {};
    int k = 0;
    if (newest - (taps - 1) >= 0) {
        const float* x = ring + newest;
        __m128d acc[kParts / 2];
        for (__m128d& a : acc) a = _mm_setzero_pd();
        for (; k + kParts <= taps; k += kParts) {
            for (int q = 0; q < kParts / 4; ++q) {
                __m128d lo, hi;
                loadBackward(x, k + 4 * q, lo, hi);
                acc[2 * q] = _mm_add_pd(acc[2 * q], _mm_mul_pd(_mm_loadu_pd(h + k + 4 * q), lo));
                acc[2 * q + 1] =
                    _mm_add_pd(acc[2 * q + 1], _mm_mul_pd(_mm_loadu_pd(h + k + 4 * q + 2), hi));
            }
        }
        for (int q = 0; q < kParts / 2; ++q) _mm_store_pd(part + 2 * q, acc[q]);
    }
    for (; k < taps; ++k) part[k % kParts] += h[k] * back(ring, size, newest, k);
    return addTree(part);
}

void ringSpreads(const float* a, int la, const float* b, int lb, const float* ring, int size, int j,
                 double& sa, double& sb) {
    // Term l (l >= 1) goes to partial l mod 16; the centre term joins after the tree.
    alignas(16) double pa[kParts] = {}, pb[kParts] = {};
    int l = 1;
    if (j - (lb - 1) >= 0 && j + (lb - 1) < size) {
        const float* up = ring + j;
        const float* down = ring + j;
        __m128d accA[kParts / 2], accB[kParts / 2];
        for (int q = 0; q < kParts / 2; ++q) accA[q] = accB[q] = _mm_setzero_pd();
        // Whole groups of 16 from l = 16 on, after the first 15 terms in scalar form below.
        alignas(16) double headA[kParts] = {}, headB[kParts] = {};
        for (; l < kParts && l < lb; ++l) {
            const double pair = double(up[l]) + double(down[-l]);
            if (l < la) headA[l] += double(a[l]) * pair;
            headB[l] += double(b[l]) * pair;
        }
        for (int q = 0; q < kParts / 2; ++q) {
            accA[q] = _mm_load_pd(headA + 2 * q);
            accB[q] = _mm_load_pd(headB + 2 * q);
        }
        for (; l + kParts <= lb; l += kParts) {
            const bool withA = l + kParts <= la;
            for (int q = 0; q < kParts / 4; ++q) {
                const int at = l + 4 * q;
                __m128d uLo, uHi, dLo, dHi;
                loadForward(up + at, uLo, uHi);
                loadBackward(down, at, dLo, dHi);
                const __m128d pLo = _mm_add_pd(uLo, dLo), pHi = _mm_add_pd(uHi, dHi);
                __m128d bLo, bHi;
                loadForward(b + at, bLo, bHi);
                accB[2 * q] = _mm_add_pd(accB[2 * q], _mm_mul_pd(bLo, pLo));
                accB[2 * q + 1] = _mm_add_pd(accB[2 * q + 1], _mm_mul_pd(bHi, pHi));
                if (withA) {
                    __m128d aLo, aHi;
                    loadForward(a + at, aLo, aHi);
                    accA[2 * q] = _mm_add_pd(accA[2 * q], _mm_mul_pd(aLo, pLo));
                    accA[2 * q + 1] = _mm_add_pd(accA[2 * q + 1], _mm_mul_pd(aHi, pHi));
                }
            }
            if (!withA) {
                // a ends inside this group: its terms go one by one, into the same partials.
                for (int q = 0; q < kParts / 2; ++q) _mm_store_pd(pa + 2 * q, accA[q]);
                for (int m = l; m < la; ++m)
                    pa[m % kParts] += double(a[m]) * (double(up[m]) + double(down[-m]));
                for (int q = 0; q < kParts / 2; ++q) accA[q] = _mm_load_pd(pa + 2 * q);
                la = l; // nothing of a is left
            }
        }
        for (int q = 0; q < kParts / 2; ++q) {
            _mm_store_pd(pa + 2 * q, accA[q]);
            _mm_store_pd(pb + 2 * q, accB[q]);
        }
    }
    for (; l < lb; ++l) {
        const double pair = double(ring[wrap(j + l, size)]) + double(ring[wrap(j - l, size)]);
        if (l < la) pa[l % kParts] += double(a[l]) * pair;
        pb[l % kParts] += double(b[l]) * pair;
    }
    sa = double(a[0]) * ring[j] + addTree(pa);
    sb = double(b[0]) * ring[j] + addTree(pb);
}

} // namespace trevak
