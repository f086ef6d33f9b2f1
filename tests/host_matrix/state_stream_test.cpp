// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Project state the way hosts move it: through streams that take or give only a few bytes per
// call, into a new instance, and sometimes from garbage (a damaged project, a wrong chunk).

#include <gtest/gtest.h>

#include <random>

#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

constexpr size_t kWriteChunk = 23;  // bytes per stream write call, at most
constexpr size_t kReadChunk = 17;  // bytes per stream read call, at most

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Random in-range values for every parameter, set through the host's flush.
void randomise(th::Instance& inst, uint32_t seed) {
    std::mt19937 rng(seed);
    th::InputEvents ev;
    for (uint32_t id = 0; id < 25; ++id) {
        clap_param_info_t info{};
        ASSERT_TRUE(inst.params()->get_info(inst.plugin(), id, &info));
        ev.paramValue(id,
                      std::uniform_real_distribution<double>(info.min_value, info.max_value)(rng));
    }
    inst.params()->flush(inst.plugin(), ev.clap(), nullptr);
}

std::vector<double> values(th::Instance& inst) {
    std::vector<double> v;
    for (uint32_t id = 0; id < 25; ++id) v.push_back(inst.value(id));
    return v;
}

} // namespace

TEST(StateStreams, SaveLoadSaveIsByteIdenticalThroughSmallChunks) {
    th::Host hostA, hostB;
    th::Instance a(trevaktest::library(), hostA, trevaktest::pluginId());
    th::Instance b(trevaktest::library(), hostB, trevaktest::pluginId());
    randomise(a, 5);
    std::string first, second;
    ASSERT_TRUE(a.save(first, kWriteChunk));
    ASSERT_TRUE(b.load(first, kReadChunk));
    ASSERT_TRUE(b.save(second, kWriteChunk));
    EXPECT_EQ(first, second);
    EXPECT_EQ(values(a), values(b));
    // The new instance tells its host that loading changed the values it shows.
    const std::vector<uint32_t> rescans = hostB.calls().rescans;
    ASSERT_EQ(rescans.size(), 1u);
    EXPECT_TRUE(rescans[0] & CLAP_PARAM_RESCAN_VALUES);
}

// A megabyte of noise is refused whole: nothing changes, the host is not asked to rescan, and
// the instance goes on saving and processing as before.
TEST(StateStreams, MegabyteOfRandomBytesIsRefusedWithoutHarm) {
    hm::Rig rig;
    randomise(rig.inst(), 6);
    std::string before, after;
    ASSERT_TRUE(rig.inst().save(before));
    rig.host.clearCalls();
    EXPECT_FALSE(rig.inst().load(randomBytes(1 << 20, 7), kReadChunk));
    EXPECT_TRUE(rig.host.calls().rescans.empty());
    ASSERT_TRUE(rig.inst().save(after));
    EXPECT_EQ(before, after);
    ASSERT_TRUE(rig.activate(48000, 256));
    const size_t total = hm::framesOf(48000, 0.05);
    EXPECT_EQ(rig.render(hm::programme(48000, total), hm::fixedBlocks(total, 256)).problem, "");
}

// Garbage small enough to be read is refused like the megabyte when no line of it is a proper
// "id=value"; with one proper line planted in it, it is parsed for what it is worth: the load
// succeeds, every value lands inside its range, and the instance still processes soundly.
TEST(StateStreams, RandomBytesWithinTheSizeLimit) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        hm::Rig rig;
        randomise(rig.inst(), seed + 10);
        const std::vector<double> before = values(rig.inst());
        std::string noise = randomBytes(60000, seed);
        for (size_t k = 0; k < noise.size(); k += 40) noise[k] = seed == 3 ? '=' : '\n';
        rig.host.clearCalls();
        EXPECT_FALSE(rig.inst().load(noise, kReadChunk));
        EXPECT_EQ(values(rig.inst()), before);
        EXPECT_TRUE(rig.host.calls().rescans.empty());

        noise.replace(30000, 7, "\n17=3\n");
        EXPECT_TRUE(rig.inst().load(noise, kReadChunk));
        EXPECT_EQ(rig.inst().value(17), 3);
        for (uint32_t id = 0; id < 25; ++id) {
            clap_param_info_t info{};
            ASSERT_TRUE(rig.inst().params()->get_info(rig.plugin(), id, &info));
            EXPECT_GE(rig.inst().value(id), info.min_value);
            EXPECT_LE(rig.inst().value(id), info.max_value);
        }
        ASSERT_TRUE(rig.activate(48000, 256));
        const size_t total = hm::framesOf(48000, 0.05);
        EXPECT_EQ(rig.render(hm::programme(48000, total), hm::fixedBlocks(total, 256)).problem, "");
    }
}
