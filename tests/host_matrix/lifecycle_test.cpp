// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The call sequences real hosts make around processing: activation cycles at changing rates with
// resets in between, deactivation without stopping first (hosts shutting down do this), a second
// activation without a deactivation, destruction of a running instance, start and reset dropping
// old echoes, and the host's floating-point mode left as it was.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Cycle {
    double rate;
    bool resetHalfway;
    bool stopBeforeDeactivate;
    double outputDb;  // set while inactive, as hosts do when they load a preset
};

void setOutput(hm::Rig& rig, double db) {
    th::InputEvents ev;
    ev.paramValue(15, db);  // Output (dB)
    rig.inst().params()->flush(rig.plugin(), ev.clap(), nullptr);
}

// A render of 0.05 s cut in two after its first third, with an optional reset between the parts.
hm::Render renderCycle(hm::Rig& rig, const Cycle& c) {
    const size_t total = hm::framesOf(c.rate, 0.05);
    const hm::Signal in = hm::programme(c.rate, total);
    const size_t half = total / 3;
    hm::Render first = rig.render(hm::slice(in, 0, half), hm::randomBlocks(half, 1, 512, 5));
    if (c.resetHalfway) rig.plugin()->reset(rig.plugin());
    hm::Render second =
        rig.render(hm::slice(in, half, total), hm::randomBlocks(total - half, 1, 512, 6));
    if (first.problem.empty()) first.problem = second.problem;
    first.allocations += second.allocations;
    for (size_t ch = 0; ch < first.out.size(); ++ch)
        first.out[ch].insert(first.out[ch].end(), second.out[ch].begin(), second.out[ch].end());
    return first;
}

// Energy in the window of the first echo of a click, after `betweenCalls` ran between the block
// with the click and the rest.
double echoAfterClick(const std::function<void(hm::Rig&)>& betweenCalls) {
    const double rate = 48000;
    hm::Rig rig;
    EXPECT_TRUE(rig.activate(rate, 256));
    const size_t clickAt = 100, first = 2400;  // the click, then 50 ms before the host acts
    const hm::Signal in = hm::click(hm::framesOf(rate, 0.2), clickAt, 0.5f);
    const hm::Render before = rig.render(hm::slice(in, 0, first), hm::fixedBlocks(first, 256));
    betweenCalls(rig);
    const size_t rest = in[0].size() - first;
    const hm::Render after =
        rig.render(hm::slice(in, first, in[0].size()), hm::fixedBlocks(rest, 256));
    EXPECT_EQ(before.problem + after.problem, "");
    // The default setting plays head 2: the echo arrives about 149 ms after the click.
    const size_t from = static_cast<size_t>(0.12 * rate) - first;
    const size_t to = static_cast<size_t>(0.18 * rate) - first;
    return hm::rms(after.out[0], from, to);
}

} // namespace

TEST(Lifecycle, CyclesAtChangingRatesLeaveNothingBehind) {
    const Cycle cycles[] = {
        {44100, true, true, 0},   {8000, false, false, 6},     {192000, true, false, -12},
        {768000, false, true, 3}, {1234.5678, true, false, 0}, {96000, false, true, 12},
    };
    hm::Rig rig;
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.rate);
        setOutput(rig, c.outputDb);
        ASSERT_TRUE(rig.activate(c.rate, 512));
        const hm::Render r = renderCycle(rig, c);
        EXPECT_EQ(r.problem, "");
        EXPECT_GT(hm::rms(r.out[0]), 0.03);
        if (c.stopBeforeDeactivate) rig.stop();
        rig.inst().deactivate();
    }
    // After all that, the instance behaves exactly like a new one. Activating twice in a row (the
    // second without a deactivation) must not matter either.
    const Cycle last = {48000, true, true, -6};
    ASSERT_TRUE(rig.activate(22050, 512));
    setOutput(rig, last.outputDb);
    ASSERT_TRUE(rig.activate(last.rate, 512));
    hm::Rig fresh;
    setOutput(fresh, last.outputDb);
    ASSERT_TRUE(fresh.activate(last.rate, 512));
    const hm::Render a = renderCycle(rig, last);
    const hm::Render b = renderCycle(fresh, last);
    EXPECT_EQ(a.problem + b.problem, "");
    EXPECT_EQ(hm::firstDifference(a.out[0], b.out[0]), -1);
}

TEST(Lifecycle, DestroyingARunningInstanceReleasesEverything) {
    th::Host host;
    const clap_plugin_factory_t* f = trevaktest::library().factory();
    const clap_plugin_t* p = f->create_plugin(f, host.clap(), trevaktest::pluginId());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->init(p));
    ASSERT_TRUE(p->activate(p, 48000, 1, 256));
    ASSERT_TRUE(p->start_processing(p));
    hm::Buffers buf(hm::Layout{}, 256);
    buf.load(hm::programme(48000, 256), 0, 256);
    const clap_process_t proc = buf.process(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(p->process(p, &proc), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(buf.check(), "");
    p->destroy(p);  // no stop, no deactivate: the sanitizer build sees any leak or stale access
}

TEST(Lifecycle, StartAndResetDropOldEchoes) {
    const double untouched = echoAfterClick([](hm::Rig&) {});
    const double reset = echoAfterClick([](hm::Rig& rig) { rig.plugin()->reset(rig.plugin()); });
    const double restarted = echoAfterClick([](hm::Rig& rig) {
        rig.stop();  // the next render starts processing again
    });
    ASSERT_GT(untouched, 1e-3);
    EXPECT_LT(reset, untouched * 1e-2);
    EXPECT_LT(restarted, untouched * 1e-2);
}

TEST(Lifecycle, HostFloatingPointModeIsRestoredAndDoesNotChangeTheResult) {
    const unsigned plain = 0x1f80;            // all exceptions masked, round to nearest
    const unsigned flushing = plain | 0x8040;  // the host itself flushes denormals
    const unsigned sticky = plain | 0x003f;   // exception flags the host has collected
    const double rate = 48000;
    const size_t total = hm::framesOf(rate, 0.1);
    const hm::Signal in = hm::programme(rate, total);
    std::vector<double> reference;
    for (unsigned csr : {plain, flushing, sticky}) {
        SCOPED_TRACE(csr);
        hm::Rig rig;
        ASSERT_TRUE(rig.activate(rate, 512));
        rig.hostCsr = csr;
        const hm::Render r = rig.render(in, hm::randomBlocks(total, 1, 512, 9));
        EXPECT_EQ(r.problem, "");
        if (reference.empty()) reference = r.out[0];
        EXPECT_EQ(hm::firstDifference(r.out[0], reference), -1);
    }
}

// Only the control bits: any arithmetic on this thread, ours or the host's, may raise flags.
TEST(Lifecycle, MainThreadCallsLeaveTheFloatingPointModeAlone) {
    const unsigned kControl = ~0x3fu;
    const unsigned before = _mm_getcsr() & kControl;
    hm::Rig rig;
    ASSERT_TRUE(rig.activate(96000, 512));
    std::string state;
    ASSERT_TRUE(rig.inst().save(state));
    ASSERT_TRUE(rig.inst().load(state));
    rig.inst().deactivate();
    EXPECT_EQ(_mm_getcsr() & kControl, before);
}
