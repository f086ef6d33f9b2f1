// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// How a host cuts the signal into blocks must not matter: single frames, the largest blocks, odd
// sizes, a random size on every call and blocks longer than announced at activation all give the
// same output, bit for bit, without allocating or freeing, at a base rate and on the decimating
// path; also with automation, as long as the events fall on the control-chunk grid (each takes
// effect at the start of the chunk that holds its time).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Cut {
    const char* name;
    uint32_t announced;  // maximum block size given to activation
    std::vector<uint32_t> blocks;
};

// One automation point at an absolute sample time.
struct Automation {
    int64_t chunks;  // time in control chunks from the first processed sample
    clap_id param;
    double value;
};

// Automation on the chunk grid, handed to each block at its own frame times: output and level
// jumps, drum speed, a head position, wobble, and two values for one parameter at one time (the
// later wins). All of them act without rebuilding the circuits, which allocates by design, so
// that the allocation check below keeps its meaning.
hm::EventSource automation(double rate, const std::vector<uint32_t>& blocks) {
    const int64_t chunk = std::max<int64_t>(32, std::lround(rate * 32 / 48000));
    static const Automation points[] = {
        {5, 15, -6}, {20, 14, 100}, {20, 18, 1.5}, {40, 20, 100},
        {41, 19, 4}, {41, 15, 0},   {41, 15, 3},
    };
    std::vector<int64_t> starts;
    int64_t pos = 0;
    for (uint32_t n : blocks) {
        starts.push_back(pos);
        pos += n;
    }
    return [chunk, starts](size_t block, uint32_t frames, th::InputEvents& ev) {
        for (const Automation& a : points) {
            const int64_t t = a.chunks * chunk - starts[block];
            if (t >= 0 && t < frames) ev.paramValue(a.param, a.value, static_cast<uint32_t>(t));
        }
    };
}

class BlockSizes : public ::testing::TestWithParam<double> {};

} // namespace

TEST_P(BlockSizes, OutputDoesNotDependOnHowTheHostCutsTheBlocks) {
    const double rate = GetParam();
    const size_t total = 20000;  // more than the largest block
    const hm::Signal in = hm::programme(rate, total);
    const Cut cuts[] = {
        {"one frame per call", 1, hm::fixedBlocks(total, 1)},
        {"16384-frame blocks", 16384, hm::fixedBlocks(total, 16384)},
        {"random sizes up to 16384", 16384, hm::randomBlocks(total, 1, 16384, 3)},
        {"random sizes up to 40", 40, hm::randomBlocks(total, 1, 40, 4)},
        {"3000-frame blocks after announcing 256", 256, hm::fixedBlocks(total, 3000)},
    };
    std::vector<double> reference;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        hm::Rig rig;
        ASSERT_TRUE(rig.activate(rate, cut.announced));
        const hm::Render r = rig.render(in, cut.blocks, automation(rate, cut.blocks));
        EXPECT_EQ(r.problem, "");
        // Blocks longer than announced go through in pieces: the heap is left alone.
        EXPECT_EQ(r.allocations, 0u);
        EXPECT_EQ(r.releases, 0u);
        EXPECT_EQ(r.locks, 0u);
        if (reference.empty()) reference = r.out[0];
        EXPECT_EQ(hm::firstDifference(r.out[0], reference), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, BlockSizes, ::testing::Values(44100.0, 384000.0), hm::rateName);
