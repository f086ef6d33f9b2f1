// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/drum.h"
#include "engine/ring_sums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ln 3000: the width range of the blur kernels, 0.02 .. 60 samples.
constexpr double kLogBlurRange = 8.006367567650246;
constexpr int kLastKernel = 159;

} // namespace

int Drum::wrapIndex(int i) const {
    return i >= size ? i - size : i < 0 ? i + size : i;
}

void Drum::flush() {
    if (pending == 0) return;
    if (pending == kFilterBlock) {
        // The block's inputs as doubles in one run, oldest first, unwrapped.
        const int span = firLen - 1 + kFilterBlock;
        const int from = wrapIndex(pendingFrom - (firLen - 1));
        const int first = std::min(span, size - from);
        std::copy_n(mag.data() + from, first, blockIn.data());
        std::copy_n(mag.data(), span - first, blockIn.data() + first);
        filterBlock(fir.data(), firLen, blockIn.data(), blockOut);
        for (int k = 0, at = pendingFrom; k < kFilterBlock; ++k) {
            play[at] = playRaw[at] = static_cast<float>(blockOut[k] * playGain);
            if (++at == size) at = 0;
        }
    } else {
        for (int k = 0; k < pending; ++k) {
            const int at = wrapIndex(pendingFrom + k);
            play[at] = playRaw[at] = static_cast<float>(
                ringFilterSum(fir.data(), firLen, mag.data(), size, at) * playGain);
        }
    }
    for (int k = 0; k < pending; ++k) blurAt(wrapIndex(pendingFrom + k - blurLag));
    pending = 0;
}

// Worn drum: the extra spacing recorded with sample j spreads it over its neighbours.
void Drum::blurAt(int j) {
    if (!(wear[j] > 0)) return;
    // The head's field reaches about one spacing either side: the extra spacing as a spread in
    // samples of wire travel.
    const double d = wear[j] * 2.0 * fs / speed;
    if (!(d >= 0.02)) return;
    const double u = d > 60.0 ? 3000.0 : d / 0.02;
    const double a = std::log(u) / kLogBlurRange * kLastKernel;
    const int i = std::min(static_cast<int>(a), kLastKernel - 1);
    const double f = a - i;
    const std::vector<float>& ka = blurKernels[i];
    const std::vector<float>& kb = blurKernels[i + 1];
    double narrow, wide;
    ringSpreads(ka.data(), static_cast<int>(ka.size()), kb.data(), static_cast<int>(kb.size()),
                playRaw.data(), size, j, narrow, wide);
    play[j] = static_cast<float>((1.0 - f) * narrow + f * wide);
}

void Drum::write(double current) {
    // Samples waiting for their playback voltage lie just behind pos; when pos was moved from
    // outside they are finished first.
    if (pending > 0 && pos != wrapIndex(pendingFrom + pending)) flush();
    recState += (current - recState) * recCoef;
    const double y = recState;

    // The erase magnet sits just before the record head: what was written one revolution ago
    // passes it, weakened to the residue, and the new recording adds to it.
    const double rev = tRev * fs;
    if (!(rev == revFor)) {
        revFor = rev;
        revSamples = std::lround(rev);
    }
    long back = pos - revSamples;
    while (back < 0) back += size;
    double m = mag[back] * eraseResidue + iSat * std::tanh(y / iSat);
    if (noise > 0) {
        rng = rng * 1664525u + 1013904223u;
        m += ((rng >> 8) * 0x1p-24 - 0.5) * noise;
    }
    mag[pos] = static_cast<float>(m);

    // The wear blur of a sample needs the playback voltages blurLag samples after it, so it runs
    // blurLag samples behind the write and keeps going for blurLag samples after the wear stops.
    if (wearDepth > 0) {
        const double c = phase == angleAt ? angleCos : std::cos(kTwoPi * phase);
        wear[pos] = static_cast<float>(wearDepth * 0.5 * (1.0 - c));
        blurCount = blurLag + 1;
    } else {
        wear[pos] = 0.0f;
        if (blurCount >= 1) --blurCount;
    }

    if (pending == 0) pendingFrom = pos;
    ++pending;
    if (pending == kFilterBlock) flush();
    if (++pos == size) pos = 0;
}

} // namespace trevak
