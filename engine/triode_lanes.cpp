// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/triode_lanes.h"

#include "engine/triode_laws.h"

#include <immintrin.h>

namespace trevak {

namespace {

[[gnu::target("avx")]] inline __m256d mul(__m256d a, __m256d b) {
    return _mm256_mul_pd(a, b);
}

[[gnu::target("avx")]] inline __m256d add(__m256d a, __m256d b) {
    return _mm256_add_pd(a, b);
}

// Tab1::eval in four lanes: the same cell (u truncated, limited to 0 .. n - 2), the same position
// in it and the same Horner sums. Lanes outside the table read a valid cell; their values are
// discarded by the caller.
[[gnu::target("avx")]] inline void tableLanes(const b15::Tab1& tab, __m256d x, __m256d& y,
                                              __m256d& dy) {
    const __m256d perUnit = _mm256_set1_pd(tab.perUnit);
    const __m256d u = _mm256_mul_pd(_mm256_sub_pd(x, _mm256_set1_pd(tab.x0)), perUnit);
    __m128i cellNo = _mm256_cvttpd_epi32(u);
    cellNo = _mm_min_epi32(_mm_max_epi32(cellNo, _mm_setzero_si128()), _mm_set1_epi32(tab.n - 2));
    const __m256d t = _mm256_sub_pd(u, _mm256_cvtepi32_pd(cellNo));
    const double* cell = tab.cell.data();
    // One cell's four coefficients per load, then transposed: c[m] holds t^m's coefficient of
    // every lane.
    const __m256d r0 = _mm256_loadu_pd(cell + 4 * _mm_cvtsi128_si32(cellNo));
    const __m256d r1 = _mm256_loadu_pd(cell + 4 * _mm_extract_epi32(cellNo, 1));
    const __m256d r2 = _mm256_loadu_pd(cell + 4 * _mm_extract_epi32(cellNo, 2));
    const __m256d r3 = _mm256_loadu_pd(cell + 4 * _mm_extract_epi32(cellNo, 3));
    const __m256d lo01 = _mm256_unpacklo_pd(r0, r1), hi01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d lo23 = _mm256_unpacklo_pd(r2, r3), hi23 = _mm256_unpackhi_pd(r2, r3);
    const __m256d c0 = _mm256_permute2f128_pd(lo01, lo23, 0x20);
    const __m256d c1 = _mm256_permute2f128_pd(hi01, hi23, 0x20);
    const __m256d c2 = _mm256_permute2f128_pd(lo01, lo23, 0x31);
    const __m256d c3 = _mm256_permute2f128_pd(hi01, hi23, 0x31);
    y = add(c0, mul(t, add(c1, mul(t, add(c2, mul(t, c3))))));
    const __m256d two = _mm256_set1_pd(2.0), three = _mm256_set1_pd(3.0);
    dy = mul(perUnit, add(c1, mul(t, add(mul(two, c2), mul(t, mul(three, c3))))));
}

[[gnu::target("avx")]] inline __m256d splat(double a) {
    return _mm256_set1_pd(a);
}

} // namespace

[[gnu::target("avx")]] bool fourTriodesWide(const dk::Dev* devs, const double* v, double* i,
                                            double* jac) {
    const laws::Tables& tab = laws::tables();
    alignas(32) double g[4], p[4], ecc82[4];
    for (int k = 0; k < 4; ++k) {
        g[k] = v[devs[k].port0];
        p[k] = v[devs[k].port0 + 1];
        ecc82[k] = devs[k].kind == kEcc82 ? 1.0 : 0.0;
    }
    const __m256d vgk = _mm256_load_pd(g), vpk = _mm256_load_pd(p);
    const __m256d is82 = _mm256_cmp_pd(_mm256_load_pd(ecc82), splat(0.5), _CMP_GT_OQ);

    // Grid diode: zero below x = -20, the table up to x = 35; beyond (or NaN) the closed power law
    // takes over, which the lanes leave to the single-device path.
    const __m256d xg = _mm256_mul_pd(splat(9.901), vgk);
    if (_mm256_movemask_pd(_mm256_cmp_pd(xg, splat(35.0), _CMP_LE_OQ)) != 0xF) return false;
    __m256d f, df;
    tableLanes(tab.grid, xg, f, df);
    const __m256d gridOff = _mm256_cmp_pd(xg, splat(-20.0), _CMP_LT_OQ);
    const __m256d scale82 = _mm256_blendv_pd(splat(1.0), splat(0.53), is82);
    const __m256d ig = _mm256_mul_pd(
        _mm256_andnot_pd(gridOff, _mm256_mul_pd(splat(3.0370735940579828e-5), f)), scale82);
    const __m256d dig = _mm256_mul_pd(
        _mm256_andnot_pd(gridOff, _mm256_mul_pd(splat(3.0070065654768085e-4), df)), scale82);

    // ECC83 plate: zero without plate voltage or below x = -40; the table up to x = 35 with the
    // plate factor 1 above 38 V. The ECC82 lanes are replaced below.
    const __m256d xp =
        _mm256_mul_pd(splat(2.02928), _mm256_add_pd(vgk, _mm256_mul_pd(vpk, splat(0.01))));
    const __m256d plateOff = _mm256_or_pd(_mm256_cmp_pd(vpk, splat(0.0), _CMP_LE_OQ),
                                          _mm256_cmp_pd(xp, splat(-40.0), _CMP_LT_OQ));
    const __m256d covered = _mm256_or_pd(
        _mm256_or_pd(plateOff, is82), _mm256_and_pd(_mm256_cmp_pd(xp, splat(35.0), _CMP_LE_OQ),
                                                    _mm256_cmp_pd(vpk, splat(38.0), _CMP_GT_OQ)));
    if (_mm256_movemask_pd(covered) != 0xF) return false;
    __m256d e, de;
    tableLanes(tab.phi126, xp, e, de);
    e = _mm256_andnot_pd(plateOff, _mm256_mul_pd(splat(8.277479640861842e-4), e));
    de = _mm256_andnot_pd(plateOff, _mm256_mul_pd(splat(1.679732388560812e-3), de));

    alignas(32) double gi[4], gd[4], pi[4], pg[4], pp[4];
    _mm256_store_pd(gi, ig);
    _mm256_store_pd(gd, dig);
    _mm256_store_pd(pi, e);
    _mm256_store_pd(pg, de);
    _mm256_store_pd(pp, _mm256_mul_pd(de, splat(0.01)));
    for (int k = 0; k < 4; ++k) {
        const int p0 = devs[k].port0;
        double* J = jac + static_cast<size_t>(p0) * 16;
        if (ecc82[k] != 0.0) {
            const laws::Law l = laws::ecc82Plate(tab, g[k], p[k]);
            pi[k] = l.i;
            pg[k] = l.dg;
            pp[k] = l.dp;
        }
        i[p0] = gi[k];
        i[p0 + 1] = pi[k];
        J[0] = gd[k];
        J[1] = 0.0;
        J[16] = pg[k];
        J[17] = pp[k];
    }
    return true;
}

} // namespace trevak
