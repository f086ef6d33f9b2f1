// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/support/lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#if defined(__SANITIZE_THREAD__)
#define TREVAK_TSAN_LOCKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TREVAK_TSAN_LOCKS 1
#endif
#endif

namespace {
thread_local std::size_t locks = 0;
} // namespace

namespace trevaktest {
std::size_t lockCount() { return locks; }
bool countsLocks() {
#ifdef TREVAK_TSAN_LOCKS
    return false;
#else
    return true;
#endif
}
} // namespace trevaktest

#ifndef TREVAK_TSAN_LOCKS

namespace {

// glibc's functions behind ours, looked up before main (a library's constructor that locks
// earlier looks them up itself: the same answer every time).
template <class F>
F next(F& slot, const char* name) {
    if (!slot) slot = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    return slot;
}

int (*realLock)(pthread_mutex_t*) = nullptr;
int (*realTrylock)(pthread_mutex_t*) = nullptr;
int (*realTimedlock)(pthread_mutex_t*, const struct timespec*) = nullptr;
int (*realRdlock)(pthread_rwlock_t*) = nullptr;
int (*realWrlock)(pthread_rwlock_t*) = nullptr;

__attribute__((constructor(101))) void lookUpEarly() {
    next(realLock, "pthread_mutex_lock");
    next(realTrylock, "pthread_mutex_trylock");
    next(realTimedlock, "pthread_mutex_timedlock");
    next(realRdlock, "pthread_rwlock_rdlock");
    next(realWrlock, "pthread_rwlock_wrlock");
}

} // namespace

// Exported (the build hides symbols by default), so that the libraries the program loads find them.
#define TREVAK_EXPORT __attribute__((visibility("default")))

extern "C" {
TREVAK_EXPORT int pthread_mutex_lock(pthread_mutex_t* m) noexcept {
    ++locks;
    return next(realLock, "pthread_mutex_lock")(m);
}
TREVAK_EXPORT int pthread_mutex_trylock(pthread_mutex_t* m) noexcept {
    ++locks;
    return next(realTrylock, "pthread_mutex_trylock")(m);
}
TREVAK_EXPORT int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t) noexcept {
    ++locks;
    return next(realTimedlock, "pthread_mutex_timedlock")(m, t);
}
TREVAK_EXPORT int pthread_rwlock_rdlock(pthread_rwlock_t* l) noexcept {
    ++locks;
    return next(realRdlock, "pthread_rwlock_rdlock")(l);
}
TREVAK_EXPORT int pthread_rwlock_wrlock(pthread_rwlock_t* l) noexcept {
    ++locks;
    return next(realWrlock, "pthread_rwlock_wrlock")(l);
}
}

#endif
