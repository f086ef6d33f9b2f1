// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/loop_threshold.h"

namespace trevak {

double loopThreshold(double r) {
    static constexpr double R[] = {0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.7, 2.0, 2.2, 2.4};
    static constexpr double T[] = {1.05, 0.97, 0.93, 0.89, 0.82, 0.75, 0.62, 0.46, 0.31, 0.23, 0.16};
    if (r <= R[0]) return 2.0;
    if (r >= R[10]) return T[10];
    int k = 1;
    while (r > R[k]) ++k;  // R[k-1] < r <= R[k]
    return T[k - 1] + (r - R[k - 1]) / (R[k] - R[k - 1]) * (T[k] - T[k - 1]);
}

} // namespace trevak
