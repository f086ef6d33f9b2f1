// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The echo taps of an impulse response: its envelope in 1 ms bins and the peaks that stand out.

#include "tools/render/audio.h"

#include <cstddef>
#include <vector>

namespace tr {

struct Envelope {
    double binSeconds = 0.001;
    std::vector<float> peak; // largest |sample| over all channels within each bin
};

struct Tap {
    double ms;    // time of the largest sample of the peak, from the start of the response
    double level; // that sample's magnitude, full scale = 1
};

// Bins of `binSeconds` (at least one sample) holding the peak magnitude across channels.
Envelope envelopeOf(const Audio& response, double binSeconds = 0.001);

// Peaks of the envelope that are the highest point within +-minGapMs, rise at least
// `prominenceDb` above the lower of the valleys to the nearest higher peak on either side (or the
// response's ends), and lie within `rangeDb` of the largest peak. At most maxTaps, the highest
// ones, returned in time order.
std::vector<Tap> findTaps(const Audio& response, double minGapMs = 8, double prominenceDb = 6,
                          double rangeDb = 40, size_t maxTaps = 12);

} // namespace tr
