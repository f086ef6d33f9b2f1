// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A small process-wide store of expensive results that depend only on their key, shared between
// engines and activations. Made for the activation thread, never for the audio thread: a lookup
// takes a mutex and may wait while another thread computes the same key.
//
// Two threads asking for the same missing key compute it once: the first computes outside the
// lock, the second waits for its result. A computation that throws leaves nothing behind, so a
// later lookup tries again. At most `capacity` results are kept, the least recently used one is
// dropped first; a dropped result lives on for as long as a caller holds it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace trevak {

// Key must offer a free function sameKey(const Key&, const Key&) that says whether two keys
// give the same result.
template <class Key, class Value>
class SharedResults {
  public:
    using Result = std::shared_ptr<const Value>;

    explicit SharedResults(size_t capacity) : capacity_(capacity) {}

    // The result for key: a stored one, the one another thread is computing, or make() computed
    // here. Exceptions from make reach this caller and those waiting on it.
    template <class Make>
    Result get(const Key& key, Make&& make) {
        std::promise<Result> promise;
        uint64_t ticket = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            std::shared_future<Result> found = findLocked(key);
            if (found.valid()) {
                lock.unlock();
                return found.get();
            }
            ticket = ++lastTicket_;
            entries_.push_front(Entry{key, promise.get_future().share(), ticket});
            while (entries_.size() > capacity_) entries_.pop_back();
        }
        try {
            Result made = std::make_shared<const Value>(make());
            promise.set_value(made);
            return made;
        } catch (...) {
            promise.set_exception(std::current_exception());
            forget(ticket);
            throw;
        }
    }

    // Drops every stored result (results in the making finish for their callers only).
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.size();
    }

  private:
    struct Entry {
        Key key;
        std::shared_future<Result> result;
        uint64_t ticket; // tells this computation's entry from a later one for the same key
    };

    // The entry for key moved to the front, or an invalid future.
    std::shared_future<Result> findLocked(const Key& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!sameKey(it->key, key)) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return it->result;
        }
        return {};
    }

    void forget(uint64_t ticket) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.remove_if([ticket](const Entry& e) { return e.ticket == ticket; });
    }

    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    size_t capacity_;
    uint64_t lastTicket_ = 0;
};

} // namespace trevak
