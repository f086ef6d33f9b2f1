// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/drum.h"

#include <cmath>
#include <immintrin.h>
#include <numbers>

namespace trevak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Four-point cubics (Catmull-Rom) of two heads side by side, each between x1 (t = 0) and x2
// (t = 1); x0 is the newer neighbour. Lane by lane the operations of the scalar formula.
inline __m128d cubic(__m128d x0, __m128d x1, __m128d x2, __m128d x3, __m128d t) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d a = _mm_add_pd(_mm_mul_pd(half, _mm_sub_pd(x3, x0)),
                                 _mm_mul_pd(_mm_set1_pd(1.5), _mm_sub_pd(x1, x2)));
    const __m128d b = _mm_sub_pd(_mm_add_pd(_mm_sub_pd(x0, _mm_mul_pd(_mm_set1_pd(2.5), x1)),
                                            _mm_mul_pd(_mm_set1_pd(2.0), x2)),
                                 _mm_mul_pd(half, x3));
    const __m128d c = _mm_mul_pd(half, _mm_sub_pd(x2, x0));
    return _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(a, t), b), t), c), t),
                      x1);
}

} // namespace

// One sample's turn of the drum. A rotation by the per-sample angle costs four products where
// sin and cos cost a hundred instructions or more; its rounding grows by about one part in 1e16
// per sample, so the exact values are taken again at the start of every revolution.
void Drum::advanceAngle() {
    const double step = 1.0 / (tRev * fs);
    if (!(phase == angleAt)) sincos(kTwoPi * phase, &angleSin, &angleCos);
    phase += step;
    if (phase >= 1.0) {
        phase -= 1.0;
        sincos(kTwoPi * phase, &angleSin, &angleCos);
    } else {
        if (!(step == turnFor)) {
            turnFor = step;
            sincos(kTwoPi * step, &turnSin, &turnCos);
        }
        const double s = angleSin * turnCos + angleCos * turnSin;
        angleCos = angleCos * turnCos - angleSin * turnSin;
        angleSin = s;
    }
    angleAt = phase;
}

void Drum::read(double* out) {
    // A NaN in either speed counts as a difference, so the glide code sees it.
    if (!(speed == targetSpeed)) {
        flush(); // the samples written so far take the filter and blur width of their own speed
        speed += (targetSpeed - speed) * speedGlide;
        if (std::fabs(targetSpeed - speed) < 1e-7) speed = targetSpeed;
        firAt(speed);
        recCoef = 1.0 - std::exp(-kTwoPi * recCutoff * (speed / nominalSpeed) / fs);
        tHead = headSpacing / speed;
        tRev = circumference / speed;
    }
    for (int k = 0; k < 4; ++k) {
        if (headPos[k] != headTarget[k]) {
            headPos[k] += (headTarget[k] - headPos[k]) * headGlide;
            if (std::fabs(headTarget[k] - headPos[k]) < 1e-9) headPos[k] = headTarget[k];
        }
    }
    advanceAngle();
    const bool wobble = wowDepth > 0;
    const double e = angleSin, wowNow = angleCos;

    // Each head's four neighbouring samples, oldest first: one load where they lie in a row.
    alignas(16) float near[4][4];
    alignas(16) double F[4], whole[4];
    for (int k = 0; k < 4; ++k) {
        const double d = tHead * headPos[k]; // head delay at the present speed, s
        // Read delay in samples, less the playback filter's delay that the ring already holds and
        // the latency the engine's rate conversions add.
        double f = (1.0 + eccentricity * e) * d * fs - firHalf - readAdvance;
        // Speed wobble: the surface passed the head distance faster or slower than nominal. The
        // angle the head lags the record head changes only while heads or speed glide, so its
        // cosine and sine are kept and cos(2 pi (phase - lag)) comes from the angle sum.
        if (wobble) {
            const double lag = d / tRev;
            if (!(lag == wowLag[k])) {
                wowLag[k] = lag;
                sincos(kTwoPi * lag, &wowLagSin[k], &wowLagCos[k]);
            }
            const double then = wowNow * wowLagCos[k] + e * wowLagSin[k];
            f -= wowDepth * tRev / kTwoPi * (then - wowNow) * fs;
        }
        // f lies within the ring (far inside an int), where converting truncates exactly as trunc
        // does; baseline x86-64 has no single instruction for trunc itself.
        const int back = static_cast<int>(f);
        F[k] = f;
        whole[k] = back;
        int g = pos - back;
        while (g < 0) g += size;
        while (g >= size) g -= size;
        if (g >= 3) {
            _mm_store_ps(near[k], _mm_loadu_ps(play.data() + g - 3));
        } else {
            for (int j = 0; j < 4; ++j) {
                const int at = g - 3 + j;
                near[k][j] = play[at >= 0 ? at : at + size];
            }
        }
    }
    __m128 x3 = _mm_load_ps(near[0]), x2 = _mm_load_ps(near[1]);
    __m128 x1 = _mm_load_ps(near[2]), x0 = _mm_load_ps(near[3]);
    _MM_TRANSPOSE4_PS(x3, x2, x1, x0); // now one vector per neighbour, one lane per head
    const __m128 up[4] = {_mm_movehl_ps(x0, x0), _mm_movehl_ps(x1, x1), _mm_movehl_ps(x2, x2),
                          _mm_movehl_ps(x3, x3)};
    const __m128d t01 = _mm_sub_pd(_mm_load_pd(F), _mm_load_pd(whole));
    const __m128d t23 = _mm_sub_pd(_mm_load_pd(F + 2), _mm_load_pd(whole + 2));
    _mm_storeu_pd(
        out, cubic(_mm_cvtps_pd(x0), _mm_cvtps_pd(x1), _mm_cvtps_pd(x2), _mm_cvtps_pd(x3), t01));
    _mm_storeu_pd(out + 2, cubic(_mm_cvtps_pd(up[0]), _mm_cvtps_pd(up[1]), _mm_cvtps_pd(up[2]),
                                 _mm_cvtps_pd(up[3]), t23));
}

} // namespace trevak
