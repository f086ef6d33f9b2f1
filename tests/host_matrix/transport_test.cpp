// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Hosts that process only while their transport rolls: the plug-in is called, then not at all for
// a long while (the steady time jumps), then again. Nothing in the plug-in may depend on the gap:
// the output is exactly that of a host that never paused.

#include <gtest/gtest.h>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

clap_event_transport_t rolling() {
    clap_event_transport_t t{};
    t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO;
    t.tempo = 120;
    return t;
}

} // namespace

TEST(Transport, PausesBetweenCallsChangeNothing) {
    const double rate = 44100;
    const size_t total = hm::framesOf(rate, 0.4);
    const hm::Signal in = hm::programme(rate, total);
    const clap_event_transport_t transport = rolling();

    hm::Rig continuous;
    ASSERT_TRUE(continuous.activate(rate, 512));
    const hm::Render whole = continuous.render(in, hm::fixedBlocks(total, 512), {}, &transport);
    EXPECT_EQ(whole.problem, "");

    // The same signal in three stretches with pauses of a minute and of an hour between them.
    hm::Rig paused;
    ASSERT_TRUE(paused.activate(rate, 512));
    const size_t cuts[] = {0, total / 4, total / 2, total};
    const int64_t pauses[] = {static_cast<int64_t>(60 * rate), static_cast<int64_t>(3600 * rate)};
    std::vector<double> joined;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) paused.skip(pauses[k - 1]);
        const size_t n = cuts[k + 1] - cuts[k];
        const hm::Render part = paused.render(hm::slice(in, cuts[k], cuts[k + 1]),
                                              hm::fixedBlocks(n, 512), {}, &transport);
        EXPECT_EQ(part.problem, "");
        joined.insert(joined.end(), part.out[0].begin(), part.out[0].end());
    }
    EXPECT_EQ(hm::firstDifference(joined, whole.out[0]), -1);
}
