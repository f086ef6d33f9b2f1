// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Thousands of editor edits made with the pointer on a real X server while another thread runs
// process without pause, as a host's audio thread does: the processing thread allocates, frees
// and locks nothing (counted by the allocator and lock functions this program puts in front of
// the C library's, which the loaded plug-in calls as well), and the host still hears every
// gesture the editor made, in order, and each parameter's final value.

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "editor/layout.h"
#include "tests/editor_x11/x_fixture.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/lock_counter.h"

using xtest::Editor;
using xtest::XTest;

namespace {

constexpr int kWidth = 1640;
int px(double panelUnits) { return static_cast<int>(std::lround(panelUnits * kWidth / 2850)); }

struct Counts {
    size_t allocations = 0, releases = 0, locks = 0;
};

// Process calls back to back on its own thread, with host automation on Bass every few blocks
// from two event lists made beforehand, into an output list with room reserved for every event:
// whatever the thread allocates or locks inside process is the plug-in's.
class AudioThread {
public:
    static constexpr long kWarmUp = 16;  // blocks not counted: first-use work of the host side

    AudioThread(Editor& ed) : ed_(ed) {
        out_.events.reserve(200000);
        low_.paramValue(3, 2);
        high_.paramValue(3, 8);
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    void stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    long blocks() const { return blocks_.load(); }
    th::OutputEvents& out() { return out_; }
    const Counts& counts() const { return counts_; }  // after stop()

private:
    void run() {
        const clap_plugin_t* p = ed_.plugin();
        p->start_processing(p);
        th::Block block(64, 2, 2);
        for (uint32_t i = 0; i < 64; ++i)
            block.in32(0)[i] = block.in32(1)[i] = 0.1f * std::sin(i * 0.3f);
        const th::InputEvents none;
        for (long n = 0; !stop_.load(); ++n) {
            const th::InputEvents& in = n % 7 ? none : (n / 7) % 2 ? high_ : low_;
            const clap_process_t proc = block.process(&in, &out_, 64, n * 64);
            const trevaktest::AllocationGuard heap;
            const trevaktest::LockGuardCounter locks;
            p->process(p, &proc);
            if (n >= kWarmUp) {
                counts_.allocations += heap.count();
                counts_.releases += heap.releases();
                counts_.locks += locks.count();
            }
            blocks_.store(n + 1);
        }
        p->stop_processing(p);
    }

    Editor& ed_;
    th::InputEvents low_, high_;
    th::OutputEvents out_;
    std::atomic<bool> stop_{false};
    std::atomic<long> blocks_{0};
    Counts counts_;
    std::thread thread_;
};

// Per parameter, what the host heard from the editor.
struct Heard {
    int gestures = 0, values = 0;
    double last = NAN;
    std::string problem;
};

std::map<clap_id, Heard> listen(const th::OutputEvents& out) {
    std::map<clap_id, Heard> heard;
    std::map<clap_id, bool> open;
    for (const auto& e : out.events) {
        Heard& h = heard[e.param];
        auto complain = [&h](const char* what) {
            if (h.problem.empty()) h.problem = what;
        };
        if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) {
            if (open[e.param]) complain("begin inside a gesture");
            open[e.param] = true;
        } else if (e.type == CLAP_EVENT_PARAM_GESTURE_END) {
            if (!open[e.param]) complain("end without begin");
            open[e.param] = false;
            ++h.gestures;
        } else {
            if (!open[e.param]) complain("value outside a gesture");
            ++h.values;
            h.last = e.value;
        }
    }
    for (const auto& [param, isOpen] : open)
        if (isOpen && heard[param].problem.empty()) heard[param].problem = "left open";
    return heard;
}

} // namespace

TEST_F(XTest, EditsReachTheHostWhileTheAudioThreadNeitherWaitsNorAllocates) {
    auto ed = openEditor(kWidth);
    ASSERT_TRUE(ed->inst->activate(48000, 32, 64));
    const clap_id timerId = ed->host.liveTimers().at(0);
    AudioThread audio(*ed);
    // One tick reads every pointer event queued since the last; the next round starts once the
    // audio thread has run two more blocks, so the events never wait long (a full hand-over,
    // where values merge, is the white-box tests' business).
    auto tickAndWait = [&] {
        ed->timer->on_timer(ed->plugin(), timerId);
        const long seen = audio.blocks();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (audio.blocks() < seen + 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    while (audio.blocks() < AudioThread::kWarmUp) std::this_thread::yield();

    constexpr int kRounds = 100, kSteps = 20, kStepPx = 3;
    const trevakgui::KnobSpot input = trevakgui::WSKNOB[0], treble = trevakgui::WSKNOB[4];
    const trevakgui::KnobSpot output = trevakgui::WSKNOB[6];
    for (int round = 0; round < kRounds; ++round) {
        // A drag, on Input and Treble in turn (the same knob twice in a row would be a
        // double-click), up in one round and down in the next: every step a new value.
        const trevakgui::KnobSpot& knob = round % 2 ? treble : input;
        const int dir = (round / 2) % 2 ? 1 : -1;
        pointAt(*ed, px(knob.x), px(knob.y));
        button(1, true);
        for (int step = 1; step <= kSteps; ++step)
            pointAt(*ed, px(knob.x), px(knob.y) + dir * kStepPx * step);
        button(1, false);
        // Four wheel notches on Output, up and down: each its own gesture.
        pointAt(*ed, px(output.x), px(output.y));
        for (int notch = 0; notch < 4; ++notch) click(notch % 2 ? 5 : 4);
        // The feedback button of head 1, on and off.
        pointAt(*ed, px(trevakgui::WSHEADX[0]), px(trevakgui::kFeedbackRowY));
        click(1);
        click(1);
        tickAndWait();
    }
    for (int t = 0; t < 10; ++t) {
        tickAndWait();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.stop();
    // Edits the last process call did not see reach the host through flush, as when a host
    // stops processing.
    ed->inst->params()->flush(ed->plugin(), nullptr, audio.out().clap());

    const Counts& c = audio.counts();
    EXPECT_EQ(c.allocations, 0u) << "heap allocations on the processing thread";
    EXPECT_EQ(c.releases, 0u) << "blocks freed on the processing thread";
    if (trevaktest::countsLocks()) {
        EXPECT_EQ(c.locks, 0u) << "locks taken on the processing thread";
    }

    std::map<clap_id, Heard> heard = listen(audio.out());
    const std::map<clap_id, int> gestures = {
        {0, kRounds / 2}, {4, kRounds / 2}, {15, 4 * kRounds}, {10, 2 * kRounds}};
    for (const auto& [param, count] : gestures) {
        const Heard& h = heard[param];
        EXPECT_EQ(h.problem, "") << "parameter " << param;
        EXPECT_EQ(h.gestures, count) << "parameter " << param;
        EXPECT_EQ(h.last, ed->param(param)) << "parameter " << param;
    }
    EXPECT_EQ(heard[0].values + heard[4].values, kRounds * kSteps);
    EXPECT_EQ(heard.size(), gestures.size()) << "edits of parameters nobody touched";
    EXPECT_EQ(xtest::hostErrors(), 0);
    ed->inst->deactivate();
}
