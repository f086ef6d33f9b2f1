// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor on the main thread and processing on the audio thread at the same time, as a host
// runs them. Built with ThreadSanitizer by the test command, which then reports any data race
// between the two; the test itself checks that the host sees a well-formed event stream.

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include "tests/editor_x11/x_fixture.h"

using xtest::Editor;
using xtest::XTest;

namespace {

int px(double panelUnits) { return static_cast<int>(std::lround(panelUnits * 1640 / 2850)); }

// Runs process calls until told to stop, with some host automation, collecting the editor's
// output events.
class AudioThread {
public:
    AudioThread(Editor& ed, bool active) : ed_(ed), active_(active) {
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    void stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    const th::OutputEvents& out() const { return out_; }
    long blocks() const { return blocks_; }

private:
    void run() {
        const clap_plugin_t* p = ed_.plugin();
        if (active_) p->start_processing(p);
        th::Block block(64, 2, 2);
        for (uint32_t i = 0; i < 64; ++i)
            block.in32(0)[i] = block.in32(1)[i] = 0.1f * std::sin(i * 0.3f);
        while (!stop_.load()) {
            th::InputEvents in;
            if (blocks_ % 7 == 0) in.paramValue(3, (blocks_ / 7) % 10);  // automation on Bass
            const clap_process_t proc = block.process(&in, &out_, 64, blocks_ * 64);
            ed_.inst->process(proc);
            ++blocks_;
            std::this_thread::yield();
        }
        if (active_) p->stop_processing(p);
    }

    Editor& ed_;
    bool active_;
    std::atomic<bool> stop_{false};
    th::OutputEvents out_;
    long blocks_ = 0;
    std::thread thread_;
};

} // namespace

TEST_F(XTest, EditorAndProcessingRunTogether) {
    auto ed = openEditor();
    // Activation may not be available yet; processing then still applies events and drains the
    // editor's queue, which is the part shared with the editor.
    const bool active = ed->inst->activate(48000, 32, 64);
    const clap_id timerId = ed->host.liveTimers().at(0);
    AudioThread audio(*ed, active);

    for (int round = 0; round < 12; ++round) {
        pointAt(*ed, px(470), px(128));  // drag Input up and down
        button(1, true);
        for (int step = 1; step <= 4; ++step) {
            pointAt(*ed, px(470), px(128) - 10 * step * (round % 2 ? -1 : 1));
            ed->timer->on_timer(ed->plugin(), timerId);
        }
        button(1, false);
        pointAt(*ed, px(2610), px(128));  // a wheel notch on Output
        click(round % 2 ? 5 : 4);
        pointAt(*ed, px(1262), px(100));  // toggle the feedback button of head 1
        click(1);
        for (int t = 0; t < 5; ++t) {
            ed->timer->on_timer(ed->plugin(), timerId);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Let the last edits reach the audio thread's drain.
    for (int t = 0; t < 20; ++t) {
        ed->timer->on_timer(ed->plugin(), timerId);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.stop();
    ASSERT_GT(audio.blocks(), 0);

    // Per parameter, gestures open and close in turn, and every value lies inside one.
    std::map<clap_id, bool> open;
    std::map<clap_id, int> valuesSeen;
    for (const auto& e : audio.out().events) {
        if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) {
            EXPECT_FALSE(open[e.param]) << "begin twice on " << e.param;
            open[e.param] = true;
        } else if (e.type == CLAP_EVENT_PARAM_GESTURE_END) {
            EXPECT_TRUE(open[e.param]) << "end without begin on " << e.param;
            open[e.param] = false;
        } else {
            EXPECT_TRUE(open[e.param]) << "value outside a gesture on " << e.param;
            ++valuesSeen[e.param];
        }
    }
    for (const auto& [param, isOpen] : open) EXPECT_FALSE(isOpen) << "left open: " << param;
    EXPECT_GT(valuesSeen[0], 0);
    EXPECT_GT(valuesSeen[15], 0);
    EXPECT_GT(valuesSeen[10], 0);
    EXPECT_EQ(xtest::hostErrors(), 0);
    if (active) ed->inst->deactivate();
}
