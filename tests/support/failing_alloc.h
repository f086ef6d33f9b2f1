// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Makes a chosen allocation fail, to drive code through the paths that memory running out takes.
// A test program that adds tests/support/failing_alloc.cpp to its sources replaces the global
// operator new (every form; the nothrow forms then return null); a plug-in the program loads
// calls it too. The C allocator is left alone.

#include <cstddef>

namespace trevaktest {

// Allocations through operator new made on this thread since the program started.
std::size_t newCount();

// The allocation `n` allocations from now (0: the next one) on this thread throws std::bad_alloc;
// the ones before and after it succeed.
void failAllocation(std::size_t n);
// Lets every allocation succeed again.
void failNothing();

} // namespace trevaktest
