// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Hosts may hand the same memory as input and output. Processing in place gives exactly the
// result of processing into separate buffers, for 32- and 64-bit samples, mono and stereo, with
// a different signal on each input channel.

#include <gtest/gtest.h>

#include <ostream>

#include "plugin/clap_extra.h"
#include "tests/host_matrix/rig.h"
#include "tests/host_matrix/signals.h"

namespace {

struct Format {
    const char* name;
    uint32_t channels;
    bool doubles;
};

std::ostream& operator<<(std::ostream& out, const Format& f) {
    return out << f.name;
}

class InPlace : public ::testing::TestWithParam<Format> {};

// Sets both ports to `channels` channels, as a host does through the configurable-ports extension
// before activation.
void configurePorts(hm::Rig& rig, uint32_t channels) {
    const auto* cap =
        rig.inst().ext<clap_plugin_configurable_audio_ports_t>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
    ASSERT_NE(cap, nullptr);
    const char* type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    const clap_audio_port_configuration_request_t req[2] = {{true, 0, channels, type, nullptr},
                                                            {false, 0, channels, type, nullptr}};
    ASSERT_TRUE(cap->apply_configuration(rig.plugin(), req, 2));
}

} // namespace

TEST_P(InPlace, GivesTheOutOfPlaceResult) {
    const Format f = GetParam();
    const double rate = 48000;
    const size_t total = hm::framesOf(rate, 0.15);
    const hm::Signal in = hm::programme(rate, total);
    const std::vector<uint32_t> blocks = hm::randomBlocks(total, 1, 700, 11);

    hm::Rig separate({f.channels, f.channels, f.doubles, false});
    hm::Rig shared({f.channels, f.channels, f.doubles, true});
    for (hm::Rig* rig : {&separate, &shared}) {
        configurePorts(*rig, f.channels);
        ASSERT_TRUE(rig->activate(rate, 700));
    }
    const hm::Render a = separate.render(in, blocks);
    const hm::Render b = shared.render(in, blocks);
    EXPECT_EQ(a.problem, "");
    EXPECT_EQ(b.problem, "");
    ASSERT_EQ(a.out.size(), b.out.size());
    for (size_t c = 0; c < a.out.size(); ++c) {
        EXPECT_GT(hm::rms(a.out[c]), 0.03) << "channel " << c;
        EXPECT_EQ(hm::firstDifference(a.out[c], b.out[c]), -1) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, InPlace,
    ::testing::Values(Format{"stereo_float", 2, false}, Format{"stereo_double", 2, true},
                      Format{"mono_float", 1, false}, Format{"mono_double", 1, true}),
    [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });
