// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Rate doubler and halver built on one polyphase IIR half-band filter: two parallel chains of four
// first-order allpass sections each. Passband up to 0.46, stopband from 0.54 of the lower rate.

#include <vector>

namespace trevak {

// The eight allpass coefficients, rising, each in (0, 1). Chain A uses c[0], c[2], c[4], c[6];
// chain B uses c[1], c[3], c[5], c[7].
struct HBCoef {
    std::vector<double> c;
};

// The program-wide coefficient set, designed on first use (thread-safe) and read-only afterwards.
const HBCoef& hbCoef();

// Delay, in samples of the lower rate, that a rate doubler followed by a halver adds at low
// frequencies: at the lower rate the pair is all eight allpass sections in series, so it is the sum
// of their group delays at DC, (1 - c) / (1 + c) each (about 3.07). It grows slowly with frequency,
// to 3.19 samples at 0.15 of the lower rate.
double hbPairDelay();

// State of both chains: for allpass section k (0..3 chain A, 4..7 chain B) s[2k] is its previous
// input and s[2k + 1] its previous output. Zero when constructed; an allpass at rest on a constant
// v holds v in both, so fill(v) starts the filter settled at DC level v.
struct HBState {
    double s[16] = {};

    void clear() { fill(0.0); }
    void fill(double v) {
        for (double& x : s) x = v;
    }
};

// One sample in at the lower rate, two out at the doubled rate. Audio thread; no allocation.
struct Up2 : HBState {
    // y0 is the earlier output sample, y1 the later one. Unit gain in the passband.
    void run(double x, double& y0, double& y1);

  private:
    const double* c_ = hbCoef().c.data(); // looked up once, not in every sample
};

// Two samples in at the higher rate, one out at the halved rate. Audio thread; no allocation.
struct Down2 : HBState {
    // a is the earlier input sample, b the later one.
    double run(double a, double b);

  private:
    const double* c_ = hbCoef().c.data();
};

} // namespace trevak
