// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The store behind init's shared results: bounded, least recently used dropped first, a failed
// computation not kept, and one key asked for by two threads made once.

#include "engine/shared_results.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

struct Key {
    int k;
};
bool sameKey(const Key& a, const Key& b) {
    return a.k == b.k;
}

using Store = trevak::SharedResults<Key, int>;

} // namespace

TEST(SharedResults, KeepsAtMostItsCapacityDroppingTheLeastRecentlyUsed) {
    Store store(2);
    int made = 0;
    auto get = [&](int k) { return *store.get(Key{k}, [&] { return ++made, 10 * k; }); };
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(get(2), 20);
    EXPECT_EQ(get(1), 10); // kept, and now the most recently used
    EXPECT_EQ(made, 2);
    EXPECT_EQ(get(3), 30); // drops 2
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(get(2), 20);
    EXPECT_EQ(made, 4);
}

TEST(SharedResults, AFailedComputationIsNotKept) {
    Store store(4);
    EXPECT_THROW(store.get(Key{7}, []() -> int { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(*store.get(Key{7}, [] { return 70; }), 70);
}

// Whichever thread comes second either waits for the first one's computation or finds its
// result; in no order may it compute again.
TEST(SharedResults, OneKeyFromTwoThreadsIsMadeOnce) {
    Store store(4);
    std::atomic<int> made{0};
    std::atomic<bool> secondAsking{false};
    auto slowMake = [&] {
        ++made;
        while (!secondAsking.load()) std::this_thread::yield();
        for (int n = 0; n < 1000; ++n) std::this_thread::yield(); // let the second one wait
        return 5;
    };
    Store::Result first, second;
    std::thread a([&] { first = store.get(Key{1}, slowMake); });
    std::thread b([&] {
        while (made.load() == 0) std::this_thread::yield();
        secondAsking = true;
        second = store.get(Key{1}, [&] { return ++made, 6; });
    });
    a.join();
    b.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(*second, 5);
}
