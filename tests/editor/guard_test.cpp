// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The X error guard's handler bookkeeping. Xlib's handler slot is a plain function pointer and the
// guard consults the connection registry only by address, so none of this needs a server.

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

#include "editor/xguard.h"
#include "editor/xregistry.h"

namespace {

int hostCalls = 0;
int hostHandler(Display*, XErrorEvent*) {
    ++hostCalls;
    return 7;
}
int otherHandler(Display*, XErrorEvent*) { return 9; }

// Registers a stand-in connection for the length of one test; no guard may end while it is
// registered, because the outermost guard syncs every registered connection.
struct FakeConnection {
    Display* d = reinterpret_cast<Display*>(0x1000);
    FakeConnection() {
        std::lock_guard<std::mutex> l(tsx::reg().mutex);
        tsx::reg().displays.insert(d);
    }
    ~FakeConnection() {
        std::lock_guard<std::mutex> l(tsx::reg().mutex);
        tsx::reg().displays.erase(d);
    }
};

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostCalls = 0;
        saved_ = XSetErrorHandler(hostHandler);
    }
    void TearDown() override { XSetErrorHandler(saved_); }
    XErrorHandler saved_ = nullptr;
};

} // namespace

TEST_F(GuardTest, OwnConnectionsAreSwallowedOthersGoToThePreviousHandler) {
    FakeConnection own;
    XErrorEvent e{};
    tsx::prevH() = hostHandler;
    EXPECT_EQ(tsx::onError(own.d, &e), 0);
    EXPECT_EQ(hostCalls, 0);
    Display* hosts = reinterpret_cast<Display*>(0x2000);
    EXPECT_EQ(tsx::onError(hosts, &e), 7);
    EXPECT_EQ(hostCalls, 1);
    tsx::prevH() = tsx::onError;  // never calls itself
    EXPECT_EQ(tsx::onError(hosts, &e), 0);
    tsx::prevH() = nullptr;
    EXPECT_EQ(tsx::onError(hosts, &e), 0);
    EXPECT_EQ(hostCalls, 1);
}

TEST_F(GuardTest, InstallsForTheOutermostGuardAndRestoresAfterIt) {
    {
        tsx::Guard outer;
        EXPECT_EQ(tsx::depth(), 1);
        EXPECT_EQ(tsx::prevH(), hostHandler);
        {
            tsx::Guard inner;
            EXPECT_EQ(tsx::depth(), 2);
        }
        EXPECT_EQ(tsx::depth(), 1);
        // Still ours after the inner guard ended.
        EXPECT_EQ(XSetErrorHandler(tsx::onError), tsx::onError);
    }
    EXPECT_EQ(tsx::depth(), 0);
    EXPECT_EQ(tsx::prevH(), nullptr);
    EXPECT_EQ(XSetErrorHandler(hostHandler), hostHandler);
}

TEST_F(GuardTest, AHandlerInstalledInsideTheGuardIsKept) {
    {
        tsx::Guard g;
        XSetErrorHandler(otherHandler);
    }
    EXPECT_EQ(XSetErrorHandler(hostHandler), otherHandler);
}
