// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Hosts run the instances of a project on several audio threads at once. Instances share the
// library's code and its read-only tables and nothing else: two instances processing (and
// recompiling their circuits for parameter changes) at the same time on two threads give exactly
// what each gives alone.

#include <gtest/gtest.h>

#include <thread>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Job {
    double rate;
    uint32_t seed;
};

// Moves a few controls every 16th block, so that the circuits are rebuilt while processing.
hm::EventSource knobMoves(uint32_t seed) {
    return [seed](size_t block, uint32_t, th::InputEvents& ev) {
        if (block % 16 != 0) return;
        const double x = static_cast<double>((block * 7919 + seed * 104729) % 1000) / 1000;
        ev.paramValue(0, 10 * x);       // Input
        ev.paramValue(3, 10 * (1 - x));  // Bass
        ev.paramValue(5, block % 3);    // Mode
    };
}

hm::Render run(hm::Rig& rig, const Job& job) {
    const size_t total = hm::framesOf(job.rate, 0.15);
    return rig.render(hm::programme(job.rate, total, 2, job.seed),
                      hm::randomBlocks(total, 1, 256, job.seed), knobMoves(job.seed));
}

} // namespace

TEST(Parallel, InstancesOnTwoThreadsGiveWhatEachGivesAlone) {
    const Job jobs[2] = {{48000, 1}, {96000, 2}};
    hm::Render alone[2], together[2];
    for (int k = 0; k < 2; ++k) {
        hm::Rig rig;
        ASSERT_TRUE(rig.activate(jobs[k].rate, 256));
        alone[k] = run(rig, jobs[k]);
    }
    hm::Rig rigs[2];
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(rigs[k].activate(jobs[k].rate, 256));
    std::thread worker([&] { together[1] = run(rigs[1], jobs[1]); });
    together[0] = run(rigs[0], jobs[0]);
    worker.join();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(jobs[k].rate);
        EXPECT_EQ(alone[k].problem + together[k].problem, "");
        EXPECT_EQ(hm::firstDifference(alone[k].out[0], together[k].out[0]), -1);
    }
}
