// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/support/failing_alloc.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Per-thread count of operator new calls. Every form adds one, including a call that is made to
// fail.
thread_local std::size_t count = 0;
// SIZE_MAX stands for "fail nothing": the count never reaches it in a test run.
thread_local std::size_t failAt = SIZE_MAX;

void* allocate(std::size_t size, std::size_t align) {
    // The old count is compared before it grows. With count at 5, failAllocation(0) sets failAt to
    // 5, so the next call throws and leaves count at 6; the calls after it succeed.
    if (count++ == failAt) throw std::bad_alloc();
    // A zero-byte request is served as one byte, so every success returns a distinct non-null
    // block.
    size = size ? size : 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become (100
    // + 63) / 64 * 64 = 128. The plain forms pass 0 and go to malloc.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    // Real exhaustion throws as well, as the throwing forms of operator new must.
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace trevaktest {
std::size_t newCount() { return count; }
// The target is counted from now, so the same call works at any point in a test.
void failAllocation(std::size_t n) { failAt = count + n; }
void failNothing() { failAt = SIZE_MAX; }
} // namespace trevaktest

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
// Every delete form ends in free, which releases blocks from malloc and from aligned_alloc alike.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// The nothrow forms too: a sanitizer runtime brings its own, which would not pair with the delete
// above.
template <class Allocate>
void* orNull(Allocate allocate) noexcept {
    // Any exception from allocate becomes null here, so an injected failure reaches the nothrow
    // callers as a null pointer.
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size, 0); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size, 0); });
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size, static_cast<std::size_t>(a)); });
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return orNull([=] { return allocate(size, static_cast<std::size_t>(a)); });
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
