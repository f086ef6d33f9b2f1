// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Counts heap allocations and releases made by the current thread, to guard real-time paths: a
// test program that adds tests/support/alloc_counter.cpp to its sources replaces the global
// operator new and delete, and (outside sanitizer builds, whose runtimes own the C allocator)
// malloc, calloc, realloc, the aligned allocators and free. A plug-in the program loads calls
// these replacements too.

#include <cstddef>

namespace trevaktest {

// Allocations made on this thread since the program started.
std::size_t allocationCount();
// Those of them made through operator new: the C++ code's, without the C libraries' (the dynamic
// loader's, for one).
std::size_t cxxAllocationCount();
// Blocks released (operator delete, free) on this thread since the program started.
std::size_t releaseCount();
// Whether malloc and free are counted as well as operator new and delete.
bool countsCAllocator();

// Counts allocations and releases made on this thread during its lifetime.
class AllocationGuard {
public:
    AllocationGuard()
        : start_(allocationCount()), startCxx_(cxxAllocationCount()),
          startReleases_(releaseCount()) {}
    std::size_t count() const { return allocationCount() - start_; }
    std::size_t cxxCount() const { return cxxAllocationCount() - startCxx_; }
    std::size_t releases() const { return releaseCount() - startReleases_; }

private:
    std::size_t start_;
    std::size_t startCxx_;
    std::size_t startReleases_;
};

} // namespace trevaktest
