// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// trevak-frame, trevak-info and trevak-panel from the command line: --help prints the usage and
// succeeds without writing anything, an unknown option or a value the tool cannot use ends with
// one line and exit status 2. The frame's picture size is read back from its PNG header.

#include "tests/support/child_process.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Tool {
    const char* name;
    const char* path;
};
const Tool kTools[] = {{"trevak-frame", TREVAK_FRAME_PATH},
                       {"trevak-info", TREVAK_INFO_PATH},
                       {"trevak-panel", TREVAK_PANEL_PATH}};

class ToolsCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = rt::scratchDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    rt::Result run(const char* path, const std::vector<std::string>& args) const {
        return rt::runProgram(path, args, dir);
    }
    // Files the tool left in the scratch folder besides the captured stdout and stderr.
    size_t filesMade() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            n += e.path().filename() != "stdout.txt" && e.path().filename() != "stderr.txt";
        return n;
    }

    std::string dir;
};

// Width and height from a PNG's IHDR chunk (big-endian, right after the 8-byte signature and
// the chunk's length and type).
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png.at(at + k));
        return v;
    };
    return {be32(16), be32(20)};
}

} // namespace

TEST_F(ToolsCli, HelpPrintsUsageAndUnknownOptionsAreRefused) {
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        for (const char* help : {"--help", "-h"}) {
            const rt::Result r = run(t.path, {help});
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out.rfind(std::string("usage: ") + t.name, 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(filesMade(), 0u) << "--help wrote a file";
        const rt::Result r = run(t.path, {"--frobnicate"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(t.name) + ": unknown option --frobnicate (see --help)\n");
        EXPECT_EQ(filesMade(), 0u);
    }
}

// Every argument trevak-frame cannot use is refused before it draws: parameter ids outside
// 0..24, widths outside the editor's 700..2600, numbers with anything after them, controls that
// do not exist, a missing or second output file.
TEST_F(ToolsCli, FrameRefusesWhatTheEditorCannotShow) {
    const struct {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"f.png", "25=1"}, "parameter id must be a whole number in 0 .. 24, not 25"},
        {{"f.png", "-1=1"}, "not -1"},
        {{"f.png", "2.5=1"}, "not 2.5"},
        {{"f.png", "x=1"}, "parameter id needs a number, not \"x\""},
        {{"f.png", "3=4abc"}, "parameter 3 needs a number, not \"4abc\""},
        {{"f.png", "--width", "699"}, "--width must be a whole number in 700 .. 2600, not 699"},
        {{"f.png", "--width", "2601"}, "not 2601"},
        {{"f.png", "--width", "1640px"}, "--width needs a number, not \"1640px\""},
        {{"f.png", "--width"}, "--width needs a value"},
        {{"f.png", "--level", "-0.1"}, "--level cannot be negative"},
        {{"f.png", "--hover", "4"}, "--hover 4 names no control"},
        {{"f.png", "--drag", "14"}, "--drag must be a whole number in 0 .. 13, not 14"},
        {{}, "no output file given"},
        {{"f.png", "g.png"}, "one output file only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mention);
        const rt::Result r = run(TREVAK_FRAME_PATH, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(rt::lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        EXPECT_EQ(filesMade(), 0u);
    }
}

// The widths at both limits give pictures of that width and the editor's height
// (width x 458.5 / 2850, rounded).
TEST_F(ToolsCli, FrameDrawsAtTheEditorsLimits) {
    const struct {
        const char* width;
        uint32_t w, h;
    } cases[] = {{"700", 700, 113}, {"2600", 2600, 418}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string png = dir + "/f.png";
        const rt::Result r =
            run(TREVAK_FRAME_PATH, {png, "--width", c.width, "5=2", "--hover", "101", "15=-6"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto [w, h] = pngSize(rt::slurp(png));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(ToolsCli, InfoAndPanelRefuseExtraFiles) {
    const rt::Result info = run(TREVAK_INFO_PATH, {"a.clap", "b.clap"});
    EXPECT_EQ(info.code, 2);
    EXPECT_EQ(info.err, "trevak-info: one plug-in file only (see --help)\n");
    const rt::Result panel = run(TREVAK_PANEL_PATH, {"a.jpg", "b.png", "c.png"});
    EXPECT_EQ(panel.code, 2);
    EXPECT_EQ(rt::lineCount(panel.err), 1u);
    EXPECT_EQ(filesMade(), 0u);
}
