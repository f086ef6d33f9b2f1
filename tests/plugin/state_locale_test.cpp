// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Projects move between machines: the state text must not follow the host process's locale.
// A German locale (decimal comma) is compiled into a temporary folder with Debian's localedef.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/plugin_fixture.h"

using trevaktest::library;
using trevaktest::PluginTest;

namespace {

class CommaLocale {
public:
    CommaLocale() {
        char dir[] = "/tmp/trevak-locale-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        const std::string cmd = "localedef -i de_DE -f UTF-8 " + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        setenv("LOCPATH", dir_.c_str(), 1);
        ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
    }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false;
};

} // namespace

TEST_F(PluginTest, StateTextIgnoresTheHostLocale) {
    CommaLocale locale;
    ASSERT_TRUE(locale.ok()) << "could not build and select de_DE.UTF-8";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_EQ(std::string(probe), "2,5");  // the locale really is in force

    std::string text;
    ASSERT_TRUE(inst->save(text));
    EXPECT_NE(text.find("0=2.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("20=74.398249452954047\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos);

    th::Instance other(library(), host, trevaktest::pluginId());
    ASSERT_TRUE(other.load("0=7.25\n18=1.5\n"));
    EXPECT_EQ(other.value(0), 7.25);
    EXPECT_EQ(other.value(18), 1.5);
}
