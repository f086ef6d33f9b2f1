// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// `cmake --install` run on this build tree, below a scratch DESTDIR: without a prefix the plug-in
// faces go to the folders in the home of whoever installs (HOME as the install runs), with
// --prefix P to P/lib/clap, P/lib/lv2 and P/lib/vst3. Through sudo without a prefix the install
// refuses.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Installed {
    int status = -1;
    std::vector<std::string> files; // absolute paths with the scratch root taken off, sorted
    std::vector<std::string> executables;
};

// Installs with DESTDIR=<scratch>, the given environment and extra arguments.
Installed install(const std::string& env, const std::string& args) {
    const fs::path root =
        fs::temp_directory_path() / ("trevak-install-" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::string command = "env -u SUDO_USER " + env + " DESTDIR='" + root.string() + "' '" +
                                TREVAK_CMAKE "' --install '" TREVAK_BUILD_DIR "' " + args +
                                " >/dev/null 2>&1";
    Installed r;
    r.status = std::system(command.c_str());
    if (fs::exists(root))
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            if (!f.is_regular_file()) continue;
            const std::string path = (fs::path("/") / f.path().lexically_relative(root)).string();
            r.files.push_back(path);
            if ((fs::status(f.path()).permissions() & fs::perms::others_exec) != fs::perms::none)
                r.executables.push_back(path);
        }
    std::sort(r.files.begin(), r.files.end());
    std::sort(r.executables.begin(), r.executables.end());
    fs::remove_all(root);
    return r;
}

// The files every face of this build installs, and which of them are programs.
struct Layout {
    std::vector<std::string> files, executables;
};
Layout expected(const std::string& clapDir, const std::string& lv2Dir, const std::string& vst3Dir) {
    Layout l;
    l.executables.push_back(clapDir + "/trevak-mirvalde.clap");
    if (TREVAK_LV2_FACE) {
        const std::string bundle = lv2Dir + "/trevak-mirvalde.lv2/";
        l.executables.push_back(bundle + "trevak-mirvalde.so");
        for (const char* ttl : {"manifest.ttl", "trevak-mirvalde.ttl", "presets.ttl"})
            l.files.push_back(bundle + ttl);
    }
    if (TREVAK_VST3_FACE)
        l.executables.push_back(vst3Dir +
                                "/trevak-mirvalde.vst3/Contents/x86_64-linux/trevak-mirvalde.so");
    l.files.insert(l.files.end(), l.executables.begin(), l.executables.end());
    std::sort(l.files.begin(), l.files.end());
    std::sort(l.executables.begin(), l.executables.end());
    return l;
}

} // namespace

TEST(Install, InstallingUsersFoldersWithoutPrefixSystemLayoutUnderAPrefix) {
    if (TREVAK_FOLDERS_SET) GTEST_SKIP() << "install folders set for this build";
    // A home other than the one this build was configured in: the folder is chosen as the
    // install runs.
    const std::string home = "/home/trevak-installer";
    struct Case {
        const char* args;
        Layout layout;
    };
    const Case cases[] = {
        {"", expected(home + "/.clap", home + "/.lv2", home + "/.vst3")},
        // CMake's own default prefix stands for none.
        {"--prefix /usr/local", expected(home + "/.clap", home + "/.lv2", home + "/.vst3")},
        {"--prefix /usr", expected("/usr/lib/clap", "/usr/lib/lv2", "/usr/lib/vst3")},
        {"--prefix /opt/trevak",
         expected("/opt/trevak/lib/clap", "/opt/trevak/lib/lv2", "/opt/trevak/lib/vst3")},
    };
    for (const Case& c : cases) {
        const Installed got = install("HOME=" + home, c.args);
        EXPECT_EQ(got.status, 0) << "cmake --install " << c.args;
        EXPECT_EQ(got.files, c.layout.files) << "cmake --install " << c.args;
        EXPECT_EQ(got.executables, c.layout.executables) << "cmake --install " << c.args;
    }
}

TEST(Install, ThroughSudoWithoutPrefixRefusesAndWithPrefixGoesToTheSystem) {
    if (TREVAK_FOLDERS_SET) GTEST_SKIP() << "install folders set for this build";
    const Installed refused = install("SUDO_USER=someone HOME=/root", "");
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(refused.files, std::vector<std::string>{});
    const Installed system = install("SUDO_USER=someone HOME=/root", "--prefix /usr");
    EXPECT_EQ(system.status, 0);
    EXPECT_EQ(system.files, expected("/usr/lib/clap", "/usr/lib/lv2", "/usr/lib/vst3").files);
}
