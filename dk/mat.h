// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A dense row-major matrix of doubles: element (i, j) is a[i * c + j]. A value type.

#include <cstddef>
#include <vector>

namespace dk {

struct Mat {
    int r = 0;
    int c = 0;
    std::vector<double> a;

    Mat() = default;
    Mat(int rows, int cols) : r(rows), c(cols), a(static_cast<size_t>(rows) * cols, 0.0) {}

    double& operator()(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
    double operator()(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
};

} // namespace dk
