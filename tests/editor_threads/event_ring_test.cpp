// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's event hand-over with its producer and its consumer on two threads at once, the
// consumer now keeping up and now stalling so that the ring overflows again and again. Run under
// ThreadSanitizer by the test command. Whatever the interleaving, the host's stream per parameter
// is well formed, its values come in the editor's order, and it ends on the editor's last value
// with no gesture left open.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/editor_events.h"

namespace {

constexpr int kParams = 6;

struct Stream {
    bool open = false;
    int gestures = 0, values = 0;
    double last = -1;
    std::string problem;
};

// The editor: value edits outside a gesture, drags (begin, values, end), and a new gesture ending
// the open one, as the editor's callbacks post them. Values rise per parameter, so order shows.
class Editor {
public:
    explicit Editor(EditorEvents& q) : q_(q) {}
    void step(unsigned r) {
        const int p = static_cast<int>(r % kParams);
        switch (r / kParams % 4) {
        case 0:
        case 1:
            if (open_ == p) {
                post({{p, next(p), GuiEv::Value}});
            } else {
                post({{p, 0, GuiEv::Begin}, {p, next(p), GuiEv::Value}, {p, 0, GuiEv::End}});
            }
            break;
        case 2:
            if (open_ >= 0) {
                post({{open_, 0, GuiEv::End}, {p, 0, GuiEv::Begin}});
            } else {
                post({{p, 0, GuiEv::Begin}});
            }
            open_ = p;
            break;
        default:
            if (open_ >= 0) post({{open_, 0, GuiEv::End}});
            open_ = -1;
        }
    }
    void finish() {
        if (open_ >= 0) post({{open_, 0, GuiEv::End}});
        open_ = -1;
    }
    double lastValue(int p) const { return value_[p]; }

private:
    double next(int p) { return value_[p] += 1; }
    void post(std::vector<GuiEv> evs) { q_.post(evs.data(), static_cast<int>(evs.size())); }

    EditorEvents& q_;
    int open_ = -1;
    double value_[kParams] = {};
};

void hear(std::vector<Stream>& host, const GuiEv& e) {
    Stream& s = host[e.param];
    auto complain = [&s](const char* what) {
        if (s.problem.empty()) s.problem = what;
    };
    if (e.kind == GuiEv::Begin) {
        if (s.open) complain("begin inside a gesture");
        s.open = true;
    } else if (e.kind == GuiEv::End) {
        if (!s.open) complain("end without begin");
        s.open = false;
        ++s.gestures;
    } else {
        if (!s.open) complain("value outside a gesture");
        // Equal is allowed: a value the editor wrote while the slot was taken comes twice.
        if (e.value < s.last) complain("values out of order");
        s.last = e.value;
        ++s.values;
    }
}

TEST(EventRing, ProducerAndConsumerOnTwoThreadsThroughOverflows) {
    auto q = std::make_unique<EditorEvents>();
    Editor editor(*q);
    std::vector<Stream> host(kParams);
    std::atomic<bool> done{false};
    long drains = 0;
    std::thread consumer([&] {
        for (;;) {
            const bool last = done.load();
            q->drain([&host](const GuiEv& e) { hear(host, e); });
            ++drains;
            if (last) break;
            // Every few drains a stall long enough for the editor to fill the ring.
            if (drains % 16 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            else
                std::this_thread::yield();
        }
    });
    constexpr unsigned kSteps = 200000;
    unsigned x = 12345;
    for (unsigned k = 0; k < kSteps; ++k) {
        x = x * 1103515245u + 12345u;  // a fixed pseudo-random walk over parameters and kinds
        editor.step(x >> 8);
    }
    editor.finish();
    done.store(true);
    consumer.join();

    long values = 0;
    for (int p = 0; p < kParams; ++p) {
        const Stream& s = host[p];
        EXPECT_EQ(s.problem, "") << "parameter " << p;
        EXPECT_FALSE(s.open) << "parameter " << p;
        EXPECT_EQ(s.last, editor.lastValue(p)) << "parameter " << p;
        EXPECT_GT(s.gestures, 0) << "parameter " << p;
        values += s.values;
    }
    // Under these stalls the ring overflowed, or this test did not test what it says.
    long posted = 0;
    for (int p = 0; p < kParams; ++p) posted += static_cast<long>(editor.lastValue(p));
    EXPECT_LT(values, posted);
}

} // namespace
