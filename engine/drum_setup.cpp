// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/drum.h"
#include "engine/drum_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Wear blur kernels: Lorentzian spreads of width D = 0.02 .. 60 samples, logarithmically spaced.
// Tap l holds the Lorentz probability of the bin [l - 1/2, l + 1/2]; the kernel is one-sided and
// applied symmetrically, and is cut at 20 D or at the blur look-ahead.
constexpr int kBlurKernels = 160;
constexpr double kBlurMinWidth = 0.02;
constexpr double kBlurWidthRange = 3000.0;

std::vector<float> blurKernel(double width, int lag) {
    const int taps = std::min(lag, static_cast<int>(std::ceil(20.0 * width))) + 1;
    std::vector<float> k(taps);
    for (int l = 0; l < taps; ++l)
        k[l] = static_cast<float>((std::atan((l + 0.5) / width) - std::atan((l - 0.5) / width)) /
                                  std::numbers::pi);
    return k;
}

// The winding response on the filter design's frequency points (empty without a winding).
std::vector<std::complex<double>> sampleWinding(const WindingResponse& winding, double fs) {
    std::vector<std::complex<double>> w;
    if (!winding) return w;
    const int grid = designPoints(fs);
    w.resize(grid);
    for (int j = 1; j < grid; ++j) w[j] = winding(j * 0.5 * fs / grid);
    return w;
}

int firHalfAt(double fs) {
    return static_cast<int>(std::ceil(0.0012 * fs));
}

} // namespace

// Every filter is scaled by the nominal filter's gain at 1 kHz, so that filter keeps exactly the
// differentiator's gain there and the others their level relative to it.
FirTable Drum::designTable(double rate, const WindingResponse& winding) const {
    const int half = firHalfAt(rate);
    std::vector<double> speeds(kFirEntries);
    for (int e = 0; e < kFirEntries; ++e)
        speeds[e] = nominalSpeed * std::pow(1.2, (e - kFirNominal) / 2.0);
    FirTable table =
        playbackFilters(rate, half, speeds, spacing, gap, sampleWinding(winding, rate));
    const double g16 = differentiatorGain(table[kFirNominal], half, rate, 1000.0);
    for (std::vector<double>& h : table) {
        // A non-positive nominal gain (degenerate parameters) falls back to each filter's own gain.
        double g = g16;
        if (!(g16 > 0)) g = differentiatorGain(h, half, rate, 1000.0);
        if (g > 0)
            for (double& t : h) t /= g;
    }
    return table;
}

void Drum::setup(double rate, double mainsHz, double varispeed, const WindingResponse& winding) {
    setupWithTable(rate, mainsHz, varispeed, designTable(rate, winding));
}

void Drum::setupWithTable(double rate, double mainsHz, double varispeed, const FirTable& table) {
    fs = rate;
    pending = 0;
    speedGlide = 1.0 - std::exp(-1.0 / (0.4 * fs));
    headGlide = 1.0 - std::exp(-1.0 / (0.15 * fs));

    // One revolution at the slowest speed, plus 50 ms and 8 samples of margin for the heads.
    size =
        static_cast<int>(std::ceil((circumference / (kMinSpeedRatio * nominalSpeed) + 0.05) * fs)) +
        8;
    mag.assign(size, 0.0f);
    play.assign(size, 0.0f);
    pos = 0;
    recState = 0;
    phase = 0;

    firHalf = firHalfAt(fs);
    firLen = 2 * firHalf + 1;
    fir.assign(firLen, 0.0);
    blockIn.assign(firLen - 1 + kFilterBlock, 0.0);
    firTable = table;

    blurLag = static_cast<int>(std::ceil(0.004 * fs));
    playRaw.assign(size, 0.0f);
    wear.assign(size, 0.0f);
    blurCount = 0;
    blurKernels.clear();
    for (int k = 0; k < kBlurKernels; ++k) {
        const double width =
            kBlurMinWidth * std::pow(kBlurWidthRange, k / double(kBlurKernels - 1));
        blurKernels.push_back(blurKernel(width, blurLag));
    }

    // A NaN speed takes the lower limit, so the ring always holds a revolution.
    double v = nominalSpeed * mainsHz / 50.0 * varispeed;
    if (!(v >= kMinSpeedRatio * nominalSpeed)) v = kMinSpeedRatio * nominalSpeed;
    if (v > kMaxSpeedRatio * nominalSpeed) v = kMaxSpeedRatio * nominalSpeed;
    targetSpeed = speed = v;
    firAt(speed);
    recCoef = 1.0 - std::exp(-kTwoPi * recCutoff * (speed / nominalSpeed) / fs);
    tHead = headSpacing / speed;
    tRev = circumference / speed;
}

void Drum::firAt(double v) {
    flush();
    const double x = std::log(v / nominalSpeed) / kLogFirStep + kFirNominal;
    int i = 0;
    double f = 0.0;
    if (!(x > 0)) {
        i = 0;
        f = 0.0;
    } else if (x < kFirEntries - 1) {
        i = static_cast<int>(x);
        f = x - i;
    } else {
        i = kFirEntries - 2;
        f = 1.0;
    }
    const double* a = firTable[i].data();
    const double* b = firTable[i + 1].data();
    for (int k = 0; k < firLen; ++k) fir[k] = (1.0 - f) * a[k] + f * b[k];
}

void Drum::clear() {
    std::fill(mag.begin(), mag.end(), 0.0f);
    std::fill(play.begin(), play.end(), 0.0f);
    std::fill(playRaw.begin(), playRaw.end(), 0.0f);
    std::fill(wear.begin(), wear.end(), 0.0f);
    blurCount = 0;
    recState = 0;
    pending = 0; // their voltages would be silence
}

} // namespace trevak
