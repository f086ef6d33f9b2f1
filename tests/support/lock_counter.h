// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Counts the locks the current thread takes: a test program that adds
// tests/support/lock_counter.cpp to its sources, and exports them from its dynamic symbol table
// (-Wl,--export-dynamic-symbol=pthread_*lock), puts counting versions of pthread_mutex_lock,
// pthread_mutex_trylock, pthread_mutex_timedlock and the read and write locks of
// pthread_rwlock in front of glibc's; a plug-in the program loads calls them too (std::mutex
// locks through pthread_mutex_lock). Under ThreadSanitizer, whose runtime intercepts the same
// functions, nothing is counted: that build checks the lock-free code for races instead.

#include <cstddef>

namespace trevaktest {

// Lock acquisitions (and attempts) made on this thread since the program started.
std::size_t lockCount();
// Whether this build counts locks at all.
bool countsLocks();

class LockGuardCounter {
public:
    LockGuardCounter() : start_(lockCount()) {}
    std::size_t count() const { return lockCount() - start_; }

private:
    std::size_t start_;
};

} // namespace trevaktest
