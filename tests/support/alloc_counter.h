// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Counts heap allocations made by the current thread, to guard real-time paths: a test program
// that adds tests/support/alloc_counter.cpp to its sources replaces the global operator new.

#include <cstddef>

namespace trevaktest {

// Allocations made on this thread since the program started.
std::size_t allocationCount();

// Counts allocations made on this thread during its lifetime.
class AllocationGuard {
public:
    AllocationGuard() : start_(allocationCount()) {}
    std::size_t count() const { return allocationCount() - start_; }

private:
    std::size_t start_;
};

} // namespace trevaktest
