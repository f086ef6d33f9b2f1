// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's own choice of width on a real X server narrower than its default: a private Xvfb
// with a 1600-pixel screen, reached through DISPLAY as the plug-in reaches any server. A size the
// host set stays the host's across a destroy and a new create.

#include "tests/editor_x11/x_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An Xvfb of its own; -displayfd makes it pick a free display number and write it once it
// accepts connections, so nothing here waits on a clock.
class PrivateServer {
  public:
    explicit PrivateServer(const char* screen) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                              screen, "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // The number arrives as a line; read until its newline (or the server's end).
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// Points DISPLAY at another server for the scope's length.
class DisplayVariable {
  public:
    explicit DisplayVariable(const std::string& d) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old, had_ = true;
        setenv("DISPLAY", d.c_str(), 1);
    }
    ~DisplayVariable() {
        if (had_)
            setenv("DISPLAY", old_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

  private:
    std::string old_;
    bool had_ = false;
};

struct Size {
    uint32_t w = 0, h = 0;
};

Size sizeOf(const clap_plugin_gui_t* gui, const clap_plugin_t* p) {
    Size s;
    EXPECT_TRUE(gui->get_size(p, &s.w, &s.h));
    return s;
}

} // namespace

TEST(OpeningWidth, NarrowScreenGetsAnEditorThatFitsAndAHostSizeStays) {
    PrivateServer server("1600x1000x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    DisplayVariable display(server.display());

    th::Library& lib = xtest::library();
    th::Host host;
    th::Instance fits(lib, host, lib.descriptor(0)->id);
    const auto* gui = fits.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(fits.plugin(), CLAP_WINDOW_API_X11, false));
    const Size s = sizeOf(gui, fits.plugin());
    EXPECT_EQ(s.w, 1440u); // 90 % of 1600
    EXPECT_EQ(s.h, 232u);  // 1440 * 458.5 / 2850 = 231.7
    // The window made at that size, as the server itself reports it.
    const std::unique_ptr<Display, int (*)(Display*)> own(XOpenDisplay(server.display().c_str()),
                                                          XCloseDisplay);
    Display* dpy = own.get();
    ASSERT_NE(dpy, nullptr);
    clap_window_t root{CLAP_WINDOW_API_X11, {}};
    root.x11 = RootWindow(dpy, DefaultScreen(dpy));
    ASSERT_TRUE(gui->set_parent(fits.plugin(), &root));
    ASSERT_TRUE(gui->show(fits.plugin()));
    // The editor's window is the root's one viewable child (cairo may keep a small unmapped
    // helper window of its own there).
    Window rootRet = 0, parentRet = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(dpy, root.x11, &rootRet, &parentRet, &children, &count));
    std::vector<XWindowAttributes> shown;
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(dpy, children[k], &a) && a.map_state == IsViewable)
            shown.push_back(a);
    }
    if (children) XFree(children);
    ASSERT_EQ(shown.size(), 1u);
    const unsigned w = static_cast<unsigned>(shown[0].width);
    const unsigned h = static_cast<unsigned>(shown[0].height);
    EXPECT_EQ(w, 1440u);
    EXPECT_EQ(h, 232u);
    gui->destroy(fits.plugin());

    th::Instance chosen(lib, host, lib.descriptor(0)->id);
    ASSERT_TRUE(gui->create(chosen.plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_size(chosen.plugin(), 2000, 322));
    gui->destroy(chosen.plugin());
    ASSERT_TRUE(gui->create(chosen.plugin(), CLAP_WINDOW_API_X11, false));
    const Size again = sizeOf(gui, chosen.plugin());
    EXPECT_EQ(again.w, 2000u) << "the host's width, not a new choice";
    EXPECT_EQ(again.h, 322u);
    gui->destroy(chosen.plugin());
}
