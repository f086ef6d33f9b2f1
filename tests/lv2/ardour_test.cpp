// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The LV2 plug-in in Ardour 7 (Debian's ardour), headless through its Lua session tool: a track
// with a click source and the plug-in, Output at -6 dB and head 2 at 200 ms, exported, saved;
// the session reopened in a new Ardour process, the values read back, exported again; then the two
// changed controls put back and exported once more. Ardour 7.3 sometimes aborts in its own code:
// a step whose abort leaves a backtrace (from its core, read by gdb) without a frame of ours is
// run again and says so; any other abort fails; an abort is never a pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "tests/lv2/lv2_tools.h"

namespace fs = std::filesystem;

namespace {

const std::string kHere = TREVAK_LV2_TEST_SOURCE_DIR;

struct Session {
    std::string root = lt::scratchDir();
    std::string dir = root + "/session";
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + root + "/config"};

    ~Session() { fs::remove_all(root); }
    Session() {
        // Ardour finds the click source and the export preset among its user files.
        fs::create_directories(root + "/config/ardour7/scripts");
        fs::create_directories(root + "/config/ardour7/export");
        fs::copy_file(kHere + "/ardour/click_source.lua", root + "/config/ardour7/scripts/trevak_test_clicks.lua");
        fs::copy_file(kHere + "/ardour/trevak-float.preset", root + "/config/ardour7/export/trevak-float.preset");
    }

    // One ardour7-lua run. Ardour 7.3 aborts now and then in its own code (heap errors as it tears
    // down an export or reopens a session: "malloc assertion failure", "free(): invalid size",
    // "munmap_chunk(): invalid pointer"; its own a-delay in place of ours aborts as often). On the build machine that has been anything from
    // one run in eight to four in ten, the same for earlier builds of the plug-in, so three tries
    // still failed a step now and then. An abort is run again, up to kAttempts times in all, only
    // when the backtrace of the thread that took the signal has no frame in our module; an abort
    // with one, or without a backtrace to tell, fails the step. An abort is never a pass.
    static constexpr int kAttempts = 8;
    lt::Result step(const std::string& script, bool freshSession) {
        // A shell that lets the run leave a core in `root`, the folder it runs in.
        const std::vector<std::string> args{
            "sh", "-c", "ulimit -c unlimited && cd \"$0\" && exec ardour7-lua \"$@\"",
            root, kHere + "/ardour/" + script, dir, lt::kUri};
        lt::Result r = lt::run(args, root, env);
        for (int attempt = 2; !r.exited && attempt <= kAttempts; ++attempt) {
            const std::string bt = crashBacktrace();
            if (bt.empty() || hasFrameOfOurs(bt)) {
                ADD_FAILURE() << "ardour7-lua aborted in " << script << " "
                              << (bt.empty() ? "and left no backtrace to tell whose code it was in"
                                             : "with a frame of our module in its backtrace:\n" + bt)
                              << "\nIts last words:\n" << tail(r.err);
                return r;
            }
            std::printf("ardour7-lua aborted in %s in Ardour's own code (no frame of our module in "
                        "its backtrace); running it again (attempt %d of %d). Backtrace:\n%s"
                        "Its last words:\n%s\n",
                        script.c_str(), attempt, kAttempts, bt.c_str(), tail(r.err).c_str());
            if (freshSession) fs::remove_all(dir);
            r = lt::run(args, root, env);
        }
        return r;
    }

    static std::string tail(const std::string& err) {
        return err.size() > 400 ? err.substr(err.size() - 400) : err;
    }

    // The frames ("#n ...") of the thread that took the signal, read by gdb from the core the
    // aborted run left in `root`; the core is removed. Empty when there is no core or gdb fails.
    std::string crashBacktrace() const {
        std::string frames;
        for (const auto& f : fs::directory_iterator(root)) {
            if (f.path().filename().string().rfind("core", 0) != 0) continue;
            const lt::Result gdb = lt::run({"gdb", "-q", "-nx", "-batch", "-ex", "bt",
                                            "/usr/lib/ardour7/luasession", f.path().string()},
                                           root);
            // gdb shows the current frame once as it loads the core, then the whole stack.
            std::istringstream lines(gdb.out);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("#0 ", 0) == 0) frames.clear();
                if (line.rfind("#", 0) == 0) frames += line + "\n";
            }
            fs::remove(f.path());
            break;
        }
        return frames;
    }

    // Our module is the bundle's binary; with debug information its frames name our sources.
    static bool hasFrameOfOurs(const std::string& frames) {
        return frames.find("trevak-mirvalde.so") != std::string::npos ||
               frames.find(TREVAK_SOURCE_DIR "/") != std::string::npos;
    }
};

std::vector<std::string> valueLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream s(out);
    for (std::string line; std::getline(s, line);)
        if (line.rfind("value ", 0) == 0) lines.push_back(line);
    return lines;
}

struct Click {
    size_t dry = 0, echo = 0;
    float dryPeak = 0, echoPeak = 0;
};

// The first click's dry peak and its first echo (the largest peak 100..260 ms after it).
Click firstClick(const lt::Wav& w) {
    auto peak = [&w](size_t from, size_t to) {
        size_t best = from;
        for (size_t i = from; i < to && i < w.count(); ++i)
            if (std::fabs(w.at(i, 0)) > std::fabs(w.at(best, 0))) best = i;
        return best;
    };
    Click c;
    c.dry = peak(0, 48000 * 3 / 10);  // the click is at 0.1 s; Ardour may shift by its latency
    c.echo = peak(c.dry + 4800, c.dry + 12480);
    c.dryPeak = std::fabs(w.at(c.dry, 0));
    c.echoPeak = std::fabs(w.at(c.echo, 0));
    return c;
}

double lagMs(const Click& c) { return (double(c.echo) - double(c.dry)) / 48.0; }

TEST(Ardour, ExportsTheEchoAndReopensASavedSessionWithTheSameValuesAndSound) {
    Session s;
    const lt::Result made = s.step("make_session.lua", true);
    ASSERT_TRUE(made.exited) << "ardour7-lua aborted at every attempt\n" << made.err;
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    ASSERT_NE(made.out.find("session saved"), std::string::npos) << made.out << made.err;

    // Ardour keeps the plug-in's own state text in the session folder.
    bool stateFound = false;
    for (const auto& f : fs::recursive_directory_iterator(s.dir))
        if (f.path().filename() == "state.ttl") {
            const std::string t = lt::slurp(f.path().string());
            stateFound |= t.find("trevak-mirvalde#state") != std::string::npos &&
                          t.find("\n15=-6\n") != std::string::npos && t.find("\n21=200\n") != std::string::npos;
        }
    EXPECT_TRUE(stateFound);

    const lt::Result reopened = s.step("reload_session.lua", false);
    ASSERT_TRUE(reopened.exited) << "ardour7-lua aborted at every attempt\n" << reopened.err;
    ASSERT_EQ(reopened.code, 0) << reopened.out << reopened.err;

    const std::vector<std::string> before = valueLines(made.out), after = valueLines(reopened.out);
    ASSERT_EQ(before.size(), 25u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(before[15], "value 15 -6");
    EXPECT_EQ(before[21], "value 21 200");

    lt::Wav first, second, defaults;
    ASSERT_TRUE(lt::readWav(s.dir + "/out/before.wav", first));
    ASSERT_TRUE(lt::readWav(s.dir + "/out/after.wav", second));
    ASSERT_TRUE(lt::readWav(s.dir + "/out/defaults.wav", defaults));
    ASSERT_EQ(first.count(), 3u * 48000);
    ASSERT_EQ(second.frames.size(), first.frames.size());

    const Click changed = firstClick(first), reloaded = firstClick(second), plain = firstClick(defaults);
    EXPECT_NEAR(lagMs(plain), 148.8, 0.25);   // head 2 at its default position
    EXPECT_NEAR(lagMs(changed), 200.0, 0.25); // head 2 moved to 200 ms
    EXPECT_NEAR(20 * std::log10(changed.dryPeak / plain.dryPeak), -6.0, 0.1);
    EXPECT_EQ(reloaded.echo - reloaded.dry, changed.echo - changed.dry);
    // The same sound after reopening, down to the drum's own recording hiss: that noise runs on
    // a generator whose state depends on how long the host ran the plug-in before the export.
    // The click source follows Ardour's transport position, which a loaded machine can offer a
    // few samples apart in the two processes; the comparison lines the two clicks up first.
    const long shift = static_cast<long>(changed.dry) - static_cast<long>(reloaded.dry);
    EXPECT_LT(std::labs(shift), 64) << "the clicks moved by more than a host block";
    double worst = 0;
    const long n = static_cast<long>(first.count());
    for (long i = std::max(0L, shift) + 64; i < std::min(n, n + shift) - 64; ++i)
        worst = std::fmax(worst, std::fabs(double(first.at(i, 0)) - second.at(i - shift, 0)));
    EXPECT_LT(worst, 1e-4) << "the reopened session sounds different";
    std::printf("Ardour: echo %.2f ms (defaults), %.2f ms (head 2 at 200 ms), dry %.2f dB, "
                "clicks %ld samples apart, largest difference after reopening %.2g\n",
                lagMs(plain), lagMs(changed), 20 * std::log10(changed.dryPeak / plain.dryPeak),
                shift, worst);
}

} // namespace
