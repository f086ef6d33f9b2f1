// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Running Debian's LV2 tools on the built bundle as a user would (LV2_PATH set to the bundle's
// folder only), and WAV files through libsndfile.

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lt {

constexpr const char* kUri = "https://mossgrove.com/lv2/trevak-mirvalde";
constexpr const char* kBundles = TREVAK_LV2_BUNDLES;  // the folder that holds trevak-mirvalde.lv2
constexpr const char* kBundle = TREVAK_LV2_BUNDLES "/trevak-mirvalde.lv2";

struct Result {
    bool exited = false;  // false: killed by a signal
    int code = -1;
    std::string out, err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string scratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "trevak-lv2-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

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
inline Result run(std::vector<std::string> args, const std::string& dir,
                  const std::vector<std::string>& extraEnv = {}) {
    const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.err = "cannot start " + args[0];
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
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
