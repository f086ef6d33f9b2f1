// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The test host speaks real CLAP, not only our own reading of the headers: it loads a third-party
// plug-in (Debian's ZamDelay from zam-plugins), lists it, activates it and processes audio.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/clap_host.h"

namespace {

const char* kZamDelay = "/usr/lib/clap/ZamDelay.clap";

} // namespace

TEST(ThirdPartyPlugin, ZamDelayLoadsListsActivatesAndProcesses) {
    th::Library lib(kZamDelay);
    ASSERT_GE(lib.pluginCount(), 1u);
    const clap_plugin_descriptor_t* d = lib.descriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(std::string(d->name).find("ZamDelay"), std::string::npos) << d->name;

    th::Host host;
    th::Instance inst(lib, host, d->id);
    const clap_plugin_params_t* params = inst.params();
    ASSERT_NE(params, nullptr);
    const uint32_t n = params->count(inst.plugin());
    ASSERT_GT(n, 0u);
    for (uint32_t k = 0; k < n; ++k) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(inst.plugin(), k, &info));
        EXPECT_GT(std::strlen(info.name), 0u);
        EXPECT_LE(info.min_value, info.default_value);
        EXPECT_LE(info.default_value, info.max_value);
        EXPECT_TRUE(std::isfinite(inst.value(info.id)));
    }

    // Size the buffers from the plug-in's own port description, as a host does.
    const auto* ports = inst.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(ports->count(inst.plugin(), true), 1u);
    ASSERT_EQ(ports->count(inst.plugin(), false), 1u);
    clap_audio_port_info_t inInfo{}, outInfo{};
    ASSERT_TRUE(ports->get(inst.plugin(), 0, true, &inInfo));
    ASSERT_TRUE(ports->get(inst.plugin(), 0, false, &outInfo));
    const uint32_t nin = inInfo.channel_count, nout = outInfo.channel_count;
    ASSERT_GE(nin, 1u);
    ASSERT_GE(nout, 1u);

    ASSERT_TRUE(inst.activate(48000, 1, 512));
    ASSERT_TRUE(inst.plugin()->start_processing(inst.plugin()));
    th::Block block(512, nin, nout);
    double outEnergy = 0;
    for (int b = 0; b < 40; ++b) {
        for (uint32_t ch = 0; ch < nin; ++ch)
            for (uint32_t i = 0; i < 512; ++i) block.in32(ch)[i] = 0.25f * std::sin(0.05 * (b * 512 + i));
        th::InputEvents in;
        th::OutputEvents out;
        EXPECT_NE(inst.process(block.process(&in, &out)), CLAP_PROCESS_ERROR);
        for (uint32_t ch = 0; ch < nout; ++ch)
            for (uint32_t i = 0; i < 512; ++i) {
                ASSERT_TRUE(std::isfinite(block.out32(ch)[i]));
                outEnergy += block.out32(ch)[i] * block.out32(ch)[i];
            }
    }
    EXPECT_GT(outEnergy, 0.0);  // a delay with its default mix passes or repeats the sine
    inst.plugin()->stop_processing(inst.plugin());
    inst.deactivate();
}
