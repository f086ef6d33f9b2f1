// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Running Debian's LV2 tools on the built bundle as a user would (LV2_PATH set to the bundle's
// folder only), and WAV files through libsndfile.

#include "tests/support/child_process.h"

#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lt {

constexpr const char* kUri = "https://mossgrove.com/lv2/trevak-mirvalde";
constexpr const char* kBundles = TREVAK_LV2_BUNDLES;  // the folder that holds trevak-mirvalde.lv2
constexpr const char* kBundle = TREVAK_LV2_BUNDLES "/trevak-mirvalde.lv2";

using Result = rt::Result;
using rt::scratchDir;
using rt::slurp;

// A folder with Debian's LV2 core vocabulary only (class names), so that tools see it beside our
// bundle and nothing else installed on the machine.
inline const std::string& coreOnlyDir() {
    static const std::string dir = [] {
        const std::string d = scratchDir();
        std::filesystem::create_directory_symlink("/usr/lib/lv2/core.lv2", d + "/core.lv2");
        return d;
    }();
    return dir;
}

// Runs argv[0] (looked up in PATH) with LV2_PATH pointing at our bundle and the LV2 core only.
inline Result run(const std::vector<std::string>& args, const std::string& dir,
                  const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env{std::string("LV2_PATH=") + kBundles + ":" + coreOnlyDir()};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
#ifdef TREVAK_SANITIZER_PRELOAD
    // Our bundle is instrumented, the host is not; the host's own leaks are not ours to report.
    env.push_back(std::string("LD_PRELOAD=") + TREVAK_SANITIZER_PRELOAD);
    env.push_back("ASAN_OPTIONS=halt_on_error=1:detect_leaks=0");
#endif
    auto overridden = [&env](const std::string& var) {
        const std::string name = var.substr(0, var.find('=') + 1);
        for (const std::string& e : env)
            if (e.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    return rt::runProgram(args[0], {args.begin() + 1, args.end()}, dir, envp.data());
}

struct Wav {
    int rate = 48000;
    int channels = 1;
    std::vector<float> frames;  // interleaved
    size_t count() const { return channels ? frames.size() / channels : 0; }
    float at(size_t frame, int channel) const { return frames[frame * channels + channel]; }
};

inline bool writeWav(const std::string& path, const Wav& w) {
    SF_INFO info{};
    info.samplerate = w.rate;
    info.channels = w.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = sf_writef_float(f, w.frames.data(), static_cast<sf_count_t>(w.count()));
    sf_close(f);
    return n == static_cast<sf_count_t>(w.count());
}

inline bool readWav(const std::string& path, Wav& w) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return false;
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.frames.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t n = sf_readf_float(f, w.frames.data(), info.frames);
    sf_close(f);
    return n == info.frames;
}

} // namespace lt
