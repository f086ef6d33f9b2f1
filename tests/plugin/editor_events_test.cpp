// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The editor's event hand-over on one thread: exact order while the ring has room, and what a host
// that has not drained for a long time hears once it does.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plugin/editor_events.h"

namespace {

struct Fixture {
    std::unique_ptr<EditorEvents> q = std::make_unique<EditorEvents>();

    void post(std::vector<GuiEv> evs) { q->post(evs.data(), static_cast<int>(evs.size())); }
    // An editor value edit outside a gesture.
    void edit(int p, double v) {
        post({{p, 0, GuiEv::Begin}, {p, v, GuiEv::Value}, {p, 0, GuiEv::End}});
    }
    std::vector<GuiEv> drain() {
        std::vector<GuiEv> out;
        q->drain([&out](const GuiEv& e) { out.push_back(e); });
        return out;
    }
};

// "B3 V3=1.5 E3"
std::string text(const std::vector<GuiEv>& evs) {
    std::string s;
    for (const GuiEv& e : evs) {
        if (!s.empty()) s += ' ';
        s += e.kind == GuiEv::Begin ? 'B' : e.kind == GuiEv::Value ? 'V' : 'E';
        s += std::to_string(e.param);
        if (e.kind == GuiEv::Value) {
            char v[32];
            std::snprintf(v, sizeof v, "=%g", e.value);
            s += v;
        }
    }
    return s;
}

constexpr int kFill = EditorEvents::kRingSize / 3;  // value edits that fill the ring but for 2
static_assert(EditorEvents::kRingSize % 3 == 2);

TEST(EditorEvents, RingKeepsEveryEventInOrder) {
    Fixture f;
    f.post({{3, 0, GuiEv::Begin}});
    f.post({{3, 1, GuiEv::Value}});
    f.edit(4, 2);
    f.post({{3, 0, GuiEv::End}, {7, 0, GuiEv::Begin}});
    EXPECT_EQ(text(f.drain()), "B3 V3=1 B4 V4=2 E4 E3 B7");
    EXPECT_TRUE(f.drain().empty());
    // Far more than the ring holds, drained as it goes: nothing merges.
    std::string expected, heard;
    for (int k = 0; k < 10 * kFill; ++k) {
        const int p = k % 25;
        f.edit(p, k);
        expected += text({{p, 0, GuiEv::Begin}, {p, double(k), GuiEv::Value}, {p, 0, GuiEv::End}});
        expected += " ";
        heard += text(f.drain()) + " ";
    }
    EXPECT_EQ(heard, expected);
}

// The host drains only after the ring has filled: the ring's events come first, exactly; then each
// parameter edited since arrives merged into its last value, its gesture open or closed as the
// editor left it; then the hand-over runs through the ring again.
TEST(EditorEvents, OverflowMergesValuesButNeverLosesAGestureEnd) {
    struct Case {
        const char* name;
        void (*beyond)(Fixture&);  // edits once the ring is full
        const char* heard;         // after the ring's events
    };
    const Case cases[] = {
        {"value edits merge into one gesture",
         [](Fixture& f) {
             for (int k = 1; k <= 50; ++k) f.edit(6, k);
         },
         "B6 V6=50 E6"},
        {"a drag merges into one gesture with its last value",
         [](Fixture& f) {
             f.post({{5, 0, GuiEv::Begin}});
             for (int k = 1; k <= 50; ++k) f.post({{5, double(k), GuiEv::Value}});
             f.post({{5, 0, GuiEv::End}});
         },
         "B5 V5=50 E5"},
        {"a gesture still open stays open",
         [](Fixture& f) {
             f.post({{7, 0, GuiEv::Begin}});
             f.post({{7, 2, GuiEv::Value}});
         },
         "B7 V7=2"},
        {"the end of a gesture begun in the ring",
         [](Fixture& f) {
             f.post({{1, 9, GuiEv::Value}, {1, 0, GuiEv::End}});
         },
         "V1=9 E1"},
        {"begin and end without a value: nothing to say",
         [](Fixture& f) {
             f.post({{8, 0, GuiEv::Begin}});
             f.post({{8, 0, GuiEv::End}});
         },
         ""},
        {"several parameters, each its own",
         [](Fixture& f) {
             f.edit(9, 1);
             f.post({{1, 0, GuiEv::End}, {2, 0, GuiEv::Begin}});
             f.edit(9, 3);
             f.post({{2, 4, GuiEv::Value}});
         },
         "E1 B2 V2=4 B9 V9=3 E9"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The full ring: a gesture on parameter 1 begun, value edits of parameter 0, a value of 1.
        f.post({{1, 0, GuiEv::Begin}});
        for (int k = 0; k < kFill; ++k) f.edit(0, k);
        f.post({{1, 0.5, GuiEv::Value}});
        c.beyond(f);
        const std::vector<GuiEv> all = f.drain();
        const size_t ring = EditorEvents::kRingSize;
        ASSERT_GE(all.size(), ring) << c.name;
        EXPECT_EQ(text({all[0], all[3 * kFill - 1], all[ring - 1]}),
                  "B1 V0=" + std::to_string(kFill - 1) + " V1=0.5")
            << c.name;
        // Parameter 1's gesture is still open at the host unless a case ends it.
        EXPECT_EQ(text({all.begin() + ring, all.end()}), c.heard) << c.name;
        // Back to the ring: exact again.
        f.edit(11, 5);
        EXPECT_EQ(text(f.drain()), "B11 V11=5 E11") << c.name;
    }
}

} // namespace
