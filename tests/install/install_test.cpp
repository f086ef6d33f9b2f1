// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// `cmake --install` run on this build tree, below a scratch DESTDIR: without a prefix the plug-in
// goes to the user's folders where hosts look, with --prefix P to P/lib/clap and P/lib/vst3.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The CLAP file and VST3 bundle contents below `root`, as absolute paths with `root` taken off
// (other faces may install files of their own).
std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& f : fs::recursive_directory_iterator(root)) {
        const std::string path = (fs::path("/") / f.path().lexically_relative(root)).string();
        if (f.is_regular_file() && (path.ends_with(".clap") || path.find(".vst3/") != path.npos))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Installs with DESTDIR=<scratch> and the given extra arguments; returns the files installed.
std::vector<std::string> install(const std::string& args) {
    const fs::path root =
        fs::temp_directory_path() / ("trevak-install-" + std::to_string(getpid()));
    fs::remove_all(root);
    const std::string command = "DESTDIR='" + root.string() + "' '" TREVAK_CMAKE "' --install '" +
                                TREVAK_BUILD_DIR "' " + args + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> files =
        fs::exists(root) ? filesBelow(root) : std::vector<std::string>{};
    fs::remove_all(root);
    return files;
}

std::vector<std::string> expected(const std::string& clapDir, const std::string& vst3Dir) {
    std::vector<std::string> files = {clapDir + "/trevak-mirvalde.clap"};
    if (TREVAK_VST3_FACE)
        files.push_back(vst3Dir + "/trevak-mirvalde.vst3/Contents/x86_64-linux/trevak-mirvalde.so");
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(Install, UserFoldersWithoutPrefixSystemLayoutUnderAPrefix) {
    if (TREVAK_FOLDERS_SET) GTEST_SKIP() << "install folders set for this build";
    const std::string home = TREVAK_CONFIGURED_HOME;
    struct Case {
        const char* args;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"", expected(home + "/.clap", home + "/.vst3")},
        // CMake's own default prefix stands for none.
        {"--prefix /usr/local", expected(home + "/.clap", home + "/.vst3")},
        {"--prefix /usr", expected("/usr/lib/clap", "/usr/lib/vst3")},
        {"--prefix /opt/trevak", expected("/opt/trevak/lib/clap", "/opt/trevak/lib/vst3")},
    };
    for (const Case& c : cases) EXPECT_EQ(install(c.args), c.files) << "cmake --install " << c.args;
}
