// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Flush-to-zero and denormals-are-zero for the lifetime of the guard; the previous floating-point
// control state comes back on every way out. Decaying signals in the circuit solver would
// otherwise crawl through denormal arithmetic.

#include <xmmintrin.h>

class FlushDenormals {
public:
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFtz | kDaz); }
    ~FlushDenormals() { _mm_setcsr(saved_); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    static constexpr unsigned kFtz = 0x8000;  // MXCSR bit 15
    static constexpr unsigned kDaz = 0x0040;  // MXCSR bit 6
    unsigned saved_;
};
