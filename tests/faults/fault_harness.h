// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Drives one entry point of the built plug-in through every way memory can run out inside it: the
// call is repeated with its first, second, ... allocation failing, until a run reaches no failure.
// No run may let an exception out of the call, and each must leave either a correct success or a
// failure result with nothing half done.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/failing_alloc.h"

namespace ft {

struct Probe {
    std::function<void()> prepare;        // fresh state; allocates freely
    std::function<bool()> call;           // the entry point; whether it reports success
    std::function<void(bool ok)> check;   // the state after the call, given its result
    std::function<void()> finish;         // releases what prepare and call made
};

// The next allocation to fail: each of the first ones, then a growing stride, so that entry
// points that allocate a thousand times (activation) still take only some thirty-five runs.
inline size_t nextFault(size_t n) { return n < 16 ? n + 1 : n + n / 4; }

// Returns the number of runs.
inline int injectFaults(const std::string& name, const Probe& p) {
    int runs = 0;
    for (size_t n = 0;; n = nextFault(n), ++runs) {
        SCOPED_TRACE(name + ", allocation " + std::to_string(n) + " failing");
        p.prepare();
        const size_t before = trevaktest::newCount();
        bool ok = false, escaped = false;
        trevaktest::failAllocation(n);
        try {
            ok = p.call();
        } catch (...) {
            escaped = true;
        }
        trevaktest::failNothing();
        const bool reached = trevaktest::newCount() - before > n;
        EXPECT_FALSE(escaped) << "an exception left the call";
        if (!escaped) p.check(ok);
        p.finish();
        if (!reached) {
            EXPECT_TRUE(ok) << "fails with no allocation failing";
            std::printf("[figures] %s: %zu allocations, %d runs\n", name.c_str(), n, runs + 1);
            return runs + 1;
        }
        if (::testing::Test::HasFailure()) return runs + 1;  // one report, not hundreds
    }
}

} // namespace ft
