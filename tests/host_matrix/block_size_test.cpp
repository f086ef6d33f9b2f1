// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// How a host cuts the signal into blocks must not matter: single frames, the largest blocks, odd
// sizes, a random size on every call and blocks longer than announced at activation all give the
// same output, bit for bit, at a base rate and on the decimating path.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Cut {
    const char* name;
    uint32_t announced;  // maximum block size given to activation
    std::vector<uint32_t> blocks;
};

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
        const hm::Render r = rig.render(in, cut.blocks);
        EXPECT_EQ(r.problem, "");
        // Work buffers grow only for blocks longer than announced.
        if (*std::max_element(cut.blocks.begin(), cut.blocks.end()) <= cut.announced) {
            EXPECT_EQ(r.allocations, 0u);
        }
        if (reference.empty()) reference = r.out[0];
        EXPECT_EQ(hm::firstDifference(r.out[0], reference), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, BlockSizes, ::testing::Values(44100.0, 384000.0), hm::rateName);
