// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The generated Turtle against the LV2 schemas that Debian's lv2-dev installs, checked by
// sord_validate (Debian's sordi). A copy with one wrong property must fail, which shows that the
// validator really reads our files and the schemas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/lv2/lv2_tools.h"

namespace {

// Every schema file that lv2-dev puts under /usr/lib/lv2.
std::vector<std::string> schemaFiles() {
    std::vector<std::string> files;
    const lt::Result r = lt::run({"dpkg", "-L", "lv2-dev"}, lt::scratchDir());
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("/usr/lib/lv2/", 0) == 0 && line.size() > 4 && line.substr(line.size() - 4) == ".ttl")
            files.push_back(line);
    return files;
}

lt::Result validate(const std::vector<std::string>& ours) {
    std::vector<std::string> args{"sord_validate"};
    for (const std::string& f : schemaFiles()) args.push_back(f);
    args.insert(args.end(), ours.begin(), ours.end());
    return lt::run(args, lt::scratchDir());
}

TEST(Turtle, PassesSordValidateAgainstTheLv2Schemas) {
    ASSERT_GT(schemaFiles().size(), 40u) << "lv2-dev's schemas are missing";
    const lt::Result r = validate({std::string(lt::kBundle) + "/manifest.ttl",
                                   std::string(lt::kBundle) + "/trevak-mirvalde.ttl",
                                   std::string(lt::kBundle) + "/presets.ttl"});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Found 0 errors"), std::string::npos) << r.out << r.err;
}

TEST(Turtle, AWrongPropertyIsCaught) {
    const std::string dir = lt::scratchDir();
    std::string text = lt::slurp(std::string(lt::kBundle) + "/trevak-mirvalde.ttl");
    const std::string good = "lv2:index 4 ;";
    const size_t at = text.find(good);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, good.size(), "lv2:index \"four\" ;");  // the schema wants an unsigned int
    std::ofstream(dir + "/broken.ttl") << text;
    const lt::Result r = validate({std::string(lt::kBundle) + "/manifest.ttl", dir + "/broken.ttl"});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_NE(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Found 0 errors"), std::string::npos) << r.out;
}

} // namespace
