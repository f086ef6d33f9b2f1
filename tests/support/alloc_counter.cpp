// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/support/alloc_counter.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizer runtimes bring their own malloc and free, so when this flag is set the C entry points
// are left alone and only the C++ operators below are counted.
#define TREVAK_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
// Clang reports its sanitizers through __has_feature rather than the GCC macros checked above.
#define TREVAK_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

// Plain integers in static TLS: reading them takes no lock and no allocation, so the allocator
// itself can count.
thread_local std::size_t allocations = 0;
// Counts only operator new calls, while allocations also takes every counted C allocation.
thread_local std::size_t cxxAllocations = 0;
// Counts non-null frees and deletes on this thread; freeing nullptr leaves it unchanged.
thread_local std::size_t releases = 0;

} // namespace

#ifdef TREVAK_SANITIZER_ALLOCATOR

namespace {
// In sanitizer builds the raw calls go through the sanitizer's allocator uncounted, which is why
// countsCAllocator returns false there.
void* rawAlloc(std::size_t size) { return std::malloc(size); }
void* rawAligned(std::size_t a, std::size_t size) { return std::aligned_alloc(a, size); }
void rawFree(void* p) { std::free(p); }
} // namespace

#else

// glibc's own entry points, behind the malloc and free this program puts in front of them.
extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
void* rawAlloc(std::size_t size) { return __libc_malloc(size); }
void* rawAligned(std::size_t a, std::size_t size) { return __libc_memalign(a, size); }
void rawFree(void* p) { __libc_free(p); }
} // namespace

extern "C" {
// Defining malloc here puts it in front of glibc for the whole process, so allocations made by
// libraries are counted too, on the thread that makes them.
void* malloc(std::size_t size) noexcept {
    ++allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    ++allocations;
    return __libc_calloc(n, size);
}
// A resize counts as one allocation plus one release, e.g. realloc(p, 64) with p non-null raises
// both counts by one; realloc(nullptr, n) counts only the allocation.
void* realloc(void* p, std::size_t size) noexcept {
    ++allocations;
    if (p) ++releases;
    return __libc_realloc(p, size);
}
void* memalign(std::size_t a, std::size_t size) noexcept {
    ++allocations;
    return __libc_memalign(a, size);
}
void* aligned_alloc(std::size_t a, std::size_t size) noexcept {
    ++allocations;
    return __libc_memalign(a, size);
}
int posix_memalign(void** out, std::size_t a, std::size_t size) noexcept {
    // A refused alignment returns EINVAL without counting or writing *out; e.g. 16 passes, but 12
    // fails because 12 & 11 is 8.
    if (a < sizeof(void*) || (a & (a - 1)) != 0) return EINVAL;
    ++allocations;
    void* p = __libc_memalign(a, size);
    // On failure *out is left as it was.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    if (p) ++releases;
    __libc_free(p);
}
}

#endif

namespace {

// A zero size becomes one byte, so new never takes a null from a zero-byte request for an
// out-of-memory failure.
void* allocate(std::size_t size) {
    ++allocations;
    ++cxxAllocations;
    // rawAlloc skips the replaced malloc, so each new adds exactly one to allocations, not two.
    if (void* p = rawAlloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++allocations;
    ++cxxAllocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment for aligned_alloc; e.g. 100 bytes at
    // 64 gives (100 + 63) / 64 * 64 = 128.
    if (void* p = rawAligned(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

void release(void* p) {
    if (p) ++releases;
    rawFree(p);
}

} // namespace

namespace trevaktest {
std::size_t allocationCount() { return allocations; }
std::size_t cxxAllocationCount() { return cxxAllocations; }
std::size_t releaseCount() { return releases; }
// Tells tests whether allocationCount includes C allocations or only C++ ones.
bool countsCAllocator() {
#ifdef TREVAK_SANITIZER_ALLOCATOR
    return false;
#else
    return true;
#endif
}
} // namespace trevaktest

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Every delete form ends in release; the size and alignment arguments are dropped because the raw
// free needs only the pointer.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
// The nothrow forms too: a sanitizer runtime brings its own, which would not pair with the delete
// above.
template <class Allocate>
void* orNull(Allocate allocate) noexcept {
    // The allocators report failure by throwing bad_alloc; this turns it into the nullptr that the
    // nothrow forms must return.
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocateAligned(size, a); });
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocateAligned(size, a); });
}
// These run when a constructor throws after a nothrow new, so they must release and count like the
// plain deletes.
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
