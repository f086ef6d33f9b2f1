// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/drum.h"

#include <cmath>
#include <numbers>

namespace trevak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Four-point cubic (Catmull-Rom) between x1 (t = 0) and x2 (t = 1); x0 is the newer neighbour.
inline double cubic(double x0, double x1, double x2, double x3, double t) {
    return (((0.5 * (x3 - x0) + 1.5 * (x1 - x2)) * t + (x0 - 2.5 * x1 + 2.0 * x2 - 0.5 * x3)) * t +
            0.5 * (x2 - x0)) *
               t +
           x1;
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

    for (int k = 0; k < 4; ++k) {
        const double d = tHead * headPos[k]; // head delay at the present speed, s
        // Read delay in samples, less the playback filter's delay that the ring already holds and
        // the latency the engine's rate conversions add.
        double F = (1.0 + eccentricity * e) * d * fs - firHalf - readAdvance;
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
            F -= wowDepth * tRev / kTwoPi * (then - wowNow) * fs;
        }
        // F lies within the ring (far inside an int), where converting truncates exactly as trunc
        // does; baseline x86-64 has no single instruction for trunc itself.
        const int back = static_cast<int>(F);
        const double whole = back;
        int g = pos - back;
        while (g < 0) g += size;
        while (g >= size) g -= size;
        const int g1 = g >= 1 ? g - 1 : g - 1 + size;
        const int g2 = g >= 2 ? g - 2 : g - 2 + size;
        const int g3 = g >= 3 ? g - 3 : g - 3 + size;
        out[k] = cubic(play[g], play[g1], play[g2], play[g3], F - whole);
    }
}

} // namespace trevak
