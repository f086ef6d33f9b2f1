// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Audio ports and their configuration, latency per host rate, and the tail length.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugin/clap_extra.h"
#include "tests/support/plugin_fixture.h"

using trevaktest::PluginTest;

namespace {

// The port's channel count and type, copied out so the checks outlive the info record.
struct PortView {
    uint32_t channels;
    std::string type;
};

// Asserts the fixed fields of port 0 in the given direction and returns the fields a configuration
// can change.
PortView port(const th::Instance& inst, bool input) {
    const auto* ports = inst.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info;
    // The 0x77 fill makes a field the plugin leaves unwritten show up as garbage instead of a
    // lucky zero.
    std::memset(&info, 0x77, sizeof info);
    EXPECT_TRUE(ports->get(inst.plugin(), 0, input, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, input ? "Input" : "Output");
    EXPECT_EQ(info.flags, static_cast<uint32_t>(CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);
    // A null port_type is turned into "(null)" so callers compare strings without dereferencing
    // null.
    return {info.channel_count, info.port_type ? info.port_type : "(null)"};
}

clap_audio_port_configuration_request_t request(bool input, uint32_t index, uint32_t channels,
                                                const char* type) {
    // Fields in order: is_input, port_index, channel_count, port_type, with null port details.
    return {input, index, channels, type, nullptr};
}

} // namespace

TEST_F(PluginTest, PortsAreOneStereoPairByDefault) {
    const auto* ports = inst->ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    EXPECT_EQ(ports->count(inst->plugin(), true), 1u);
    EXPECT_EQ(ports->count(inst->plugin(), false), 1u);
    clap_audio_port_info_t info{};
    // Index 1 is past the single input port.
    EXPECT_FALSE(ports->get(inst->plugin(), 1, true, &info));
    EXPECT_EQ(port(*inst, true).channels, 2u);
    EXPECT_EQ(port(*inst, true).type, "stereo");
    EXPECT_EQ(port(*inst, false).channels, 2u);
}

TEST_F(PluginTest, ConfigurablePortsCheckEveryRequestBeforeApplyingAny) {
    const auto* cap = inst->ext<clap_plugin_configurable_audio_ports_t>("clap.configurable-audio-ports/1");
    const clap_plugin_t* p = inst->plugin();
    // An empty request list is acceptable.
    EXPECT_TRUE(cap->can_apply_configuration(p, nullptr, 0));

    const auto monoIn = request(true, 0, 1, "mono");
    // Input and output are configured independently: a mono input leaves the output stereo.
    ASSERT_TRUE(cap->apply_configuration(p, &monoIn, 1));
    EXPECT_EQ(port(*inst, true).channels, 1u);
    EXPECT_EQ(port(*inst, true).type, "mono");
    EXPECT_EQ(port(*inst, false).channels, 2u);
    EXPECT_EQ(port(*inst, false).type, "stereo");

    // The first request, a mono output, would pass alone; the second asks for 3 channels, so the
    // batch fails as a whole.
    const clap_audio_port_configuration_request_t mixed[2] = {request(false, 0, 1, nullptr),
                                                              request(true, 0, 3, nullptr)};
    EXPECT_FALSE(cap->can_apply_configuration(p, mixed, 2));
    EXPECT_FALSE(cap->apply_configuration(p, mixed, 2));
    EXPECT_EQ(port(*inst, false).channels, 2u);  // the valid first request was not applied either
    EXPECT_EQ(port(*inst, true).channels, 1u);

    // Refused: a port index that does not exist, 1 channel typed stereo, 2 channels typed mono,
    // zero channels, and an unknown type.
    for (const auto& bad : {request(true, 1, 2, nullptr), request(false, 0, 1, "stereo"),
                            request(false, 0, 2, "mono"), request(true, 0, 0, nullptr),
                            request(true, 0, 2, "surround")}) {
        EXPECT_FALSE(cap->can_apply_configuration(p, &bad, 1));
        EXPECT_FALSE(cap->apply_configuration(p, &bad, 1));
    }
    const auto stereoOut = request(false, 0, 2, "stereo");
    // can_apply only checks; the output stays as it was until apply_configuration is called.
    EXPECT_TRUE(cap->can_apply_configuration(p, &stereoOut, 1));
}

TEST_F(PluginTest, LatencyFollowsTheHostRateAndIsReportedOnChange) {
    const auto* latency = inst->ext<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    // Before any activation the latency equals the figure at 48000 Hz.
    EXPECT_EQ(latency->get(inst->plugin()), 3u);
    struct Case {
        double rate;
        uint32_t latency;
        int changes;  // cumulative host notifications
    };
    // 96000 twice leaves the count at 1: the host hears of a change only when the figure differs;
    // 44100 counts because 22 goes back to 3.
    for (const Case& c : {Case{48000, 3, 0}, Case{96000, 0, 1}, Case{96000, 0, 1},
                          Case{192000, 8, 2}, Case{384000, 22, 3}, Case{44100, 3, 4}}) {
        ASSERT_TRUE(inst->activate(c.rate, 1, 256)) << c.rate;
        EXPECT_EQ(latency->get(inst->plugin()), c.latency) << c.rate;
        EXPECT_EQ(host.calls().latencyChanged, c.changes) << c.rate;
        // Deactivating before the next activate lets each case pick a new rate.
        inst->deactivate();
    }
}

TEST_F(PluginTest, TailLength) {
    const auto* tail = inst->ext<clap_plugin_tail_t>("clap.tail");
    auto set = [&](clap_id id, double v) {
        th::InputEvents in;
        in.paramValue(id, v);
        inst->params()->flush(inst->plugin(), in.clap(), nullptr);
    };
    // The rate sets how the tail's seconds convert to samples.
    ASSERT_TRUE(inst->activate(48000, 1, 256));
    // Defaults: Repeat, swell 0.5 below the threshold 0.87 at nominal speed:
    // 0.4 s + 30 (0.5 / 0.87)^3 s = 6.0946 s.
    EXPECT_EQ(tail->get(inst->plugin()), 292547u);
    set(5, 0);  // Echo: the longest head delay plus 0.1 s, at least 0.4 s
    // The longest default head is about 298 ms, and 0.298 s + 0.1 s is below 0.4 s, so the floor
    // gives 0.4 x 48000 = 19200.
    EXPECT_EQ(tail->get(inst->plugin()), 19200u);
    set(20, 770);
    // Head 1 at 770 ms is now the longest: 0.87 s x 48000 = 41760.
    EXPECT_EQ(tail->get(inst->plugin()), 41760u);  // 0.77 s + 0.1 s
    set(5, 1);
    set(1, 10);  // full swell recirculates for ever
    EXPECT_EQ(tail->get(inst->plugin()), UINT32_MAX);
    set(16, 1);  // 60 Hz: faster drum, lower threshold, still infinite
    EXPECT_EQ(tail->get(inst->plugin()), UINT32_MAX);
    set(1, 0);
    set(16, 0);
    set(18, 0.25);  // slowest drum: threshold 2, swell 0: 770 ms at quarter speed + 0.1 s
    // Head 1 is still at 770 ms: 0.77 s / 0.25 = 3.08 s, plus 0.1 s is 3.18 s, or 152640 samples.
    EXPECT_EQ(tail->get(inst->plugin()), static_cast<uint32_t>(std::lround(3.18 * 48000)));
}
