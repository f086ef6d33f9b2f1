// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Hosts show parameter values as text and let users type them back. For every parameter and 100
// evenly spaced values across its range, value -> text -> value -> text gives the same text twice
// and the same value twice: what is shown can be typed in again and means the same.

#include <gtest/gtest.h>

#include "tests/host_matrix/rig.h"

TEST(ParameterText, ValueTextValueTextIsStable) {
    th::Host host;
    th::Instance inst(trevaktest::library(), host, trevaktest::pluginId());
    const clap_plugin_params_t* params = inst.params();
    const uint32_t count = params->count(inst.plugin());
    ASSERT_EQ(count, 25u);
    for (uint32_t k = 0; k < count; ++k) {
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(inst.plugin(), k, &info));
        for (int step = 0; step < 100; ++step) {
            const double v0 = info.min_value + (info.max_value - info.min_value) * step / 99.0;
            const std::string t1 = inst.text(info.id, v0);
            double v1 = 0, v2 = 0;
            ASSERT_TRUE(params->text_to_value(inst.plugin(), info.id, t1.c_str(), &v1));
            const std::string t2 = inst.text(info.id, v1);
            ASSERT_TRUE(params->text_to_value(inst.plugin(), info.id, t2.c_str(), &v2));
            EXPECT_EQ(t1, t2) << info.name << " at " << v0;
            EXPECT_EQ(v1, v2) << info.name << " at " << v0;
            EXPECT_GE(v1, info.min_value) << info.name << " reads '" << t1 << "' outside its range";
            EXPECT_LE(v1, info.max_value) << info.name << " reads '" << t1 << "' outside its range";
        }
    }
}
