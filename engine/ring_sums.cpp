// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/ring_sums.h"

#include "dk/dense_product.h"

#include <immintrin.h>

namespace trevak {

namespace {

// The vector paths cover 16 terms per group as 8 two-lane or 4 four-lane registers, so term k can
// always land in partial k mod 16.
constexpr int kParts = 16;

// The partials added pairwise: 8 sums of two, then 4, 2, 1.
double addTree(double* part) {
    // Works in place: w = 8 adds part[8..15] into part[0..7], then w = 4, 2 and 1 fold the rest.
    // The order is fixed, so equal partials always give equal bits.
    for (int w = kParts / 2; w >= 1; w /= 2)
        for (int p = 0; p < w; ++p) part[p] += part[p + w];
    return part[0];
}

// Undoes one wrap only, so at must lie in [-size, 2 size). For example, at = -3 with size 100
// gives 97.
inline int wrap(int at, int size) {
    return at >= size ? at - size : at < 0 ? at + size : at;
}

// Both vector paths below add term k of a whole group of 16 to partial k mod 16 with one multiply
// and one add per term, as the scalar loops do, so every path gives the same bits.

// Four floats x[-k-3 .. -k] in order of k, i.e. x[-k] first.
inline __m128 backward4(const float* x, int k) {
    // The unaligned load puts x[-k-3] .. x[-k] in lanes 0 .. 3, and the shuffle reverses them. For
    // k = 4 the lanes hold x[-4], x[-5], x[-6], x[-7], matching terms 4 .. 7.
    const __m128 f = _mm_loadu_ps(x - k - 3);
    return _mm_shuffle_ps(f, f, _MM_SHUFFLE(0, 1, 2, 3));
}

inline void toDoubles(__m128 f, __m128d& lo, __m128d& hi) {
    lo = _mm_cvtps_pd(f);
    // lo takes lanes 0 and 1. movehl brings lanes 2 and 3 down, so hi takes those.
    hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
}

// Whole groups of 16 filter terms from k = 0; returns the first k not done.
int filterGroupsBaseline(const double* h, int taps, const float* x, double* part) {
    __m128d acc[kParts / 2];
    // acc[q] holds partials 2q and 2q + 1. The aligned load needs part on a 16-byte boundary,
    // which the callers' alignas(32) gives.
    for (int q = 0; q < kParts / 2; ++q) acc[q] = _mm_load_pd(part + 2 * q);
    int k = 0;
    // k stays a multiple of 16, so the lane for term k + 4q + j is partial 4q + j, the same one
    // the scalar loops choose.
    for (; k + kParts <= taps; k += kParts) {
        for (int q = 0; q < kParts / 4; ++q) {
            __m128d lo, hi;
            toDoubles(backward4(x, k + 4 * q), lo, hi);
            acc[2 * q] = _mm_add_pd(acc[2 * q], _mm_mul_pd(_mm_loadu_pd(h + k + 4 * q), lo));
            acc[2 * q + 1] =
                _mm_add_pd(acc[2 * q + 1], _mm_mul_pd(_mm_loadu_pd(h + k + 4 * q + 2), hi));
        }
    }
    for (int q = 0; q < kParts / 2; ++q) _mm_store_pd(part + 2 * q, acc[q]);
    // The largest multiple of 16 not above taps: taps = 40 gives 32 and leaves 8 terms for the
    // caller's scalar tail.
    return k;
}

[[gnu::target("avx")]] int filterGroupsWide(const double* h, int taps, const float* x,
                                            double* part) {
    __m256d acc[kParts / 4];
    // acc[q] holds partials 4q .. 4q + 3. The 32-byte aligned load needs the callers' alignas(32).
    for (int q = 0; q < kParts / 4; ++q) acc[q] = _mm256_load_pd(part + 4 * q);
    int k = 0;
    for (; k + kParts <= taps; k += kParts)
        for (int q = 0; q < kParts / 4; ++q)
            acc[q] = _mm256_add_pd(acc[q], _mm256_mul_pd(_mm256_loadu_pd(h + k + 4 * q),
                                                         _mm256_cvtps_pd(backward4(x, k + 4 * q))));
    for (int q = 0; q < kParts / 4; ++q) _mm256_store_pd(part + 4 * q, acc[q]);
    return k;
}

// Whole groups of 16 spread terms from l = 16 (the first 15 are done), around the centre c: b's
// terms while the group lies within lb, a's while it lies within la. Returns the first l not done;
// a's terms of a group that crosses la are added one by one.
int spreadGroupsBaseline(const float* a, int la, const float* b, int lb, const float* c, double* pa,
                         double* pb) {
    __m128d accA[kParts / 2], accB[kParts / 2];
    for (int q = 0; q < kParts / 2; ++q) {
        accA[q] = _mm_load_pd(pa + 2 * q);
        accB[q] = _mm_load_pd(pb + 2 * q);
    }
    // The caller has already added terms 1 .. 15 one by one and only calls here once l has reached
    // 16.
    int l = kParts;
    for (; l + kParts <= lb; l += kParts) {
        // A's terms go into the group only while the whole group lies below la. The group that
        // crosses la is handled below.
        const bool withA = l + kParts <= la;
        for (int q = 0; q < kParts / 4; ++q) {
            const int at = l + 4 * q;
            __m128d uLo, uHi, dLo, dHi, kLo, kHi;
            toDoubles(_mm_loadu_ps(c + at), uLo, uHi);
            toDoubles(backward4(c, at), dLo, dHi);
            // Each lane gets c[at + j] + c[-(at + j)]. backward4 lines up the mirrored side lane
            // for lane.
            const __m128d pLo = _mm_add_pd(uLo, dLo), pHi = _mm_add_pd(uHi, dHi);
            toDoubles(_mm_loadu_ps(b + at), kLo, kHi);
            accB[2 * q] = _mm_add_pd(accB[2 * q], _mm_mul_pd(kLo, pLo));
            accB[2 * q + 1] = _mm_add_pd(accB[2 * q + 1], _mm_mul_pd(kHi, pHi));
            if (withA) {
                toDoubles(_mm_loadu_ps(a + at), kLo, kHi);
                accA[2 * q] = _mm_add_pd(accA[2 * q], _mm_mul_pd(kLo, pLo));
                accA[2 * q + 1] = _mm_add_pd(accA[2 * q + 1], _mm_mul_pd(kHi, pHi));
            }
        }
        // The group that crosses la: the accumulators are flushed, a's remaining terms are added
        // one at a time into partial m mod 16 in order of m, and the accumulators are reloaded.
        // For la = 40 the group at l = 32 adds terms 32 .. 39 this way. Later groups start at or
        // above la and skip a.
        if (!withA && l < la) {
            for (int q = 0; q < kParts / 2; ++q) _mm_store_pd(pa + 2 * q, accA[q]);
            for (int m = l; m < la; ++m)
                pa[m % kParts] += double(a[m]) * (double(c[m]) + double(c[-m]));
            for (int q = 0; q < kParts / 2; ++q) accA[q] = _mm_load_pd(pa + 2 * q);
        }
    }
    for (int q = 0; q < kParts / 2; ++q) {
        _mm_store_pd(pa + 2 * q, accA[q]);
        _mm_store_pd(pb + 2 * q, accB[q]);
    }
    // The first l not done, a multiple of 16. b's terms from there up to lb - 1 are left to the
    // caller.
    return l;
}

[[gnu::target("avx")]] int spreadGroupsWide(const float* a, int la, const float* b, int lb,
                                            const float* c, double* pa, double* pb) {
    __m256d accA[kParts / 4], accB[kParts / 4];
    for (int q = 0; q < kParts / 4; ++q) {
        accA[q] = _mm256_load_pd(pa + 4 * q);
        accB[q] = _mm256_load_pd(pb + 4 * q);
    }
    int l = kParts;
    for (; l + kParts <= lb; l += kParts) {
        const bool withA = l + kParts <= la;
        for (int q = 0; q < kParts / 4; ++q) {
            const int at = l + 4 * q;
            const __m256d pair = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(c + at)),
                                               _mm256_cvtps_pd(backward4(c, at)));
            accB[q] =
                _mm256_add_pd(accB[q], _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(b + at)), pair));
            if (withA)
                accA[q] = _mm256_add_pd(accA[q],
                                        _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(a + at)), pair));
        }
        // The same flush, scalar add and reload as on the baseline path, so both paths give the
        // same bits.
        if (!withA && l < la) {
            for (int q = 0; q < kParts / 4; ++q) _mm256_store_pd(pa + 4 * q, accA[q]);
            for (int m = l; m < la; ++m)
                pa[m % kParts] += double(a[m]) * (double(c[m]) + double(c[-m]));
            for (int q = 0; q < kParts / 4; ++q) accA[q] = _mm256_load_pd(pa + 4 * q);
        }
    }
    for (int q = 0; q < kParts / 4; ++q) {
        _mm256_store_pd(pa + 4 * q, accA[q]);
        _mm256_store_pd(pb + 4 * q, accB[q]);
    }
    return l;
}

// The block filter: outputs i .. i + 1 in one baseline vector, four of them (eight outputs) per
// pass so that the eight partial sums stay in registers.
void filterBlockBaseline(const double* h, int taps, const double* x, double* y) {
    // Output i reads at = newest + i, so term k reads x[taps - 1 + i - k], oldest first as the
    // header describes.
    const double* newest = x + taps - 1;
    // Two passes of 8 outputs each keep the four even and four odd registers small enough to stay
    // in registers.
    for (int half = 0; half < kFilterBlock; half += 8) {
        __m128d even[4], odd[4];
        for (int g = 0; g < 4; ++g) even[g] = odd[g] = _mm_setzero_pd();
        const double* at = newest + half;
        int k = 0;
        for (; k + 2 <= taps; k += 2) {
            const __m128d h0 = _mm_set1_pd(h[k]), h1 = _mm_set1_pd(h[k + 1]);
            for (int g = 0; g < 4; ++g) {
                even[g] = _mm_add_pd(even[g], _mm_mul_pd(h0, _mm_loadu_pd(at - k + 2 * g)));
                // odd[g] takes term k + 1, one sample further back, for the same pair of outputs
                // half + 2g and half + 2g + 1.
                odd[g] = _mm_add_pd(odd[g], _mm_mul_pd(h1, _mm_loadu_pd(at - k - 1 + 2 * g)));
            }
        }
        // With an odd taps count the last term is even and is added alone.
        if (k < taps) {
            const __m128d h0 = _mm_set1_pd(h[k]);
            for (int g = 0; g < 4; ++g)
                even[g] = _mm_add_pd(even[g], _mm_mul_pd(h0, _mm_loadu_pd(at - k + 2 * g)));
        }
        for (int g = 0; g < 4; ++g) _mm_storeu_pd(y + half + 2 * g, _mm_add_pd(even[g], odd[g]));
    }
}

// Eight partial sums in named registers: held in an array, they go through memory every pass.
[[gnu::target("avx")]] void filterBlockWide(const double* h, int taps, const double* x, double* y) {
    // e0 .. e3 and o0 .. o3 each cover four consecutive outputs, 0 .. 15 in order.
    const double* at = x + taps - 1;
    __m256d e0 = _mm256_setzero_pd(), e1 = e0, e2 = e0, e3 = e0;
    __m256d o0 = e0, o1 = e0, o2 = e0, o3 = e0;
    int k = 0;
    for (; k + 2 <= taps; k += 2) {
        const __m256d h0 = _mm256_broadcast_sd(h + k), h1 = _mm256_broadcast_sd(h + k + 1);
        const double* xe = at - k;
        const double* xo = xe - 1;
        e0 = _mm256_add_pd(e0, _mm256_mul_pd(h0, _mm256_loadu_pd(xe)));
        o0 = _mm256_add_pd(o0, _mm256_mul_pd(h1, _mm256_loadu_pd(xo)));
        e1 = _mm256_add_pd(e1, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 4)));
        o1 = _mm256_add_pd(o1, _mm256_mul_pd(h1, _mm256_loadu_pd(xo + 4)));
        e2 = _mm256_add_pd(e2, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 8)));
        o2 = _mm256_add_pd(o2, _mm256_mul_pd(h1, _mm256_loadu_pd(xo + 8)));
        e3 = _mm256_add_pd(e3, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 12)));
        o3 = _mm256_add_pd(o3, _mm256_mul_pd(h1, _mm256_loadu_pd(xo + 12)));
    }
    if (k < taps) {
        const __m256d h0 = _mm256_broadcast_sd(h + k);
        const double* xe = at - k;
        e0 = _mm256_add_pd(e0, _mm256_mul_pd(h0, _mm256_loadu_pd(xe)));
        e1 = _mm256_add_pd(e1, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 4)));
        e2 = _mm256_add_pd(e2, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 8)));
        e3 = _mm256_add_pd(e3, _mm256_mul_pd(h0, _mm256_loadu_pd(xe + 12)));
    }
    _mm256_storeu_pd(y, _mm256_add_pd(e0, o0));
    _mm256_storeu_pd(y + 4, _mm256_add_pd(e1, o1));
    _mm256_storeu_pd(y + 8, _mm256_add_pd(e2, o2));
    _mm256_storeu_pd(y + 12, _mm256_add_pd(e3, o3));
}

// Asked on every call, so the path can differ between calls while the grouping and the bits stay
// the same.
bool wide() {
    return dk::vectorPath() == dk::VectorPath::wide;
}

} // namespace

double ringFilterSum(const double* h, int taps, const float* ring, int size, int newest) {
    alignas(32) double part[kParts] = {};
    // The oldest index used, newest - (taps - 1), is not negative, so the terms are contiguous.
    // With newest = 10 this holds for taps = 11 but not for taps = 12.
    if (newest - (taps - 1) >= 0) {
        const float* x = ring + newest;
        int k =
            wide() ? filterGroupsWide(h, taps, x, part) : filterGroupsBaseline(h, taps, x, part);
        // k enters as a multiple of 16, so p counting from 0 is k mod 16. For k = 32, p starts at
        // 0.
        for (int p = 0; k < taps; ++k, ++p) part[p] += h[k] * double(x[-k]);
    } else {
        // The wrapped path uses the same partial k mod 16 in order of k, so it gives the same bits
        // as the contiguous path.
        for (int k = 0; k < taps; ++k)
            part[k % kParts] += h[k] * double(ring[wrap(newest - k, size)]);
    }
    return addTree(part);
}

void filterBlock(const double* h, int taps, const double* x, double* y) {
    if (wide())
        filterBlockWide(h, taps, x, y);
    else
        filterBlockBaseline(h, taps, x, y);
}

void ringSpreads(const float* a, int la, const float* b, int lb, const float* ring, int size, int j,
                 double& sa, double& sb) {
    // Term l (l >= 1) goes to partial l mod 16; the centre term joins after the tree.
    alignas(32) double pa[kParts] = {}, pb[kParts] = {};
    // Contiguous only if both j - (lb - 1) and j + (lb - 1) lie inside the ring. Otherwise the
    // wrapped loop below runs.
    if (j - (lb - 1) >= 0 && j + (lb - 1) < size) {
        const float* c = ring + j;
        int l = 1;
        // For l below 16, l mod 16 is l itself. Partial 0 gets no term in this first group, since
        // the centre term is added apart.
        for (; l < kParts && l < lb; ++l) {
            const double pair = double(c[l]) + double(c[-l]);
            if (l < la) pa[l] += double(a[l]) * pair;
            pb[l] += double(b[l]) * pair;
        }
        // Only when lb is at least 16. With a shorter lb the loop stops at l = lb and nothing is
        // left.
        if (l == kParts) {
            l = wide() ? spreadGroupsWide(a, la, b, lb, c, pa, pb)
                       : spreadGroupsBaseline(a, la, b, lb, c, pa, pb);
            // Every term of a below l went in with the groups.
            if (la < l) la = 0;
        }
        // After the groups l is a multiple of 16 and fewer than 16 terms remain, so p never passes
        // 15.
        for (int p = l % kParts; l < lb; ++l, ++p) {
            const double pair = double(c[l]) + double(c[-l]);
            if (l < la) pa[p] += double(a[l]) * pair;
            pb[p] += double(b[l]) * pair;
        }
    } else {
        for (int l = 1; l < lb; ++l) {
            // wrap only undoes one wrap, so this path needs lb - 1 not above size.
            const double pair = double(ring[wrap(j + l, size)]) + double(ring[wrap(j - l, size)]);
            if (l < la) pa[l % kParts] += double(a[l]) * pair;
            pb[l % kParts] += double(b[l]) * pair;
        }
    }
    // The centre term is added after the tree, outside the 16 partials, on every path alike.
    sa = double(a[0]) * ring[j] + addTree(pa);
    sb = double(b[0]) * ring[j] + addTree(pb);
}

} // namespace trevak
