// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// trevak-render as a user meets it: the built executable run with good and bad command lines.
// Third-party reference: Debian's ZamDelay (zam-plugins), whose "Time" parameter is its delay in
// milliseconds; our own plug-in is driven through the same command line.

#include "tests/render/run_tool.h"
#include "tools/render/demo_phrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string kZam = "/usr/lib/clap/ZamDelay.clap";
const std::string kOurs = TREVAK_CLAP_PATH;
constexpr int kRate = 48000;

class RenderCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = rt::scratchDir();
        ASSERT_FALSE(dir.empty());
        std::vector<float> click(kRate / 20, 0.0f); // 50 ms with a click at the start
        click[0] = 0.5f;
        ASSERT_TRUE(rt::writeWav(at("in.wav"), kRate, {click}));
        ASSERT_TRUE(rt::writeWav(at("slow.wav"), 4000, {click}));
        std::ofstream(at("notes.txt")) << "not audio, just words\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string at(const std::string& name) const { return dir + "/" + name; }
    // Replaces "{dir}" in each argument by the scratch directory.
    rt::Result run(std::vector<std::string> args) const {
        for (std::string& a : args)
            for (size_t p; (p = a.find("{dir}")) != std::string::npos;) a.replace(p, 5, dir);
        return rt::run(args, dir);
    }

    std::string dir;
};

struct BadCase {
    const char* what;
    std::vector<std::string> args;
    int code;                          // 2 for a command line the tool cannot follow, else 1
    std::vector<std::string> mentions; // texts the one-line message must contain
};

const std::vector<BadCase>& badCases() {
    static const std::vector<BadCase> cases = {
        {"unknown parameter of ZamDelay, valid names listed",
         {"--plugin", kZam, "--in", "{dir}/in.wav", "--out", "{dir}/o.wav", "Tiem=100"},
         1,
         {"unknown parameter \"Tiem\"", "\"Time\"", "\"Dry/Wet\"", "\"Feedback\""}},
        {"unknown parameter of ours, valid names listed",
         {"--in", "{dir}/in.wav", "--out", "{dir}/o.wav", "Head 1 position=120"},
         1,
         {"unknown parameter \"Head 1 position\"", "\"Mode\"", "\"Head 1 position (ms at 50 Hz)\"",
          "\"Head link (heads move together)\""}},
        {"missing input file", {"--in", "{dir}/absent.wav"}, 1, {"cannot read", "absent.wav"}},
        {"text file as input", {"--in", "{dir}/notes.txt"}, 1, {"cannot read", "notes.txt"}},
        {"value without digits",
         {"--in", "{dir}/in.wav", "--out", "{dir}/o.wav", "Input=abc"},
         1,
         {"bad value \"abc\" for \"Input\"", "a number in 0.0 .. 10.0"}},
        {"decimal comma",
         {"--in", "{dir}/in.wav", "--out", "{dir}/o.wav", "Input=3,5"},
         1,
         {"bad value \"3,5\" for \"Input\"", "a number in 0.0 .. 10.0"}},
        {"number with letters after it", {"--in", "{dir}/in.wav", "Input=3abc"}, 1, {"\"3abc\""}},
        {"hexadecimal number", {"--in", "{dir}/in.wav", "Input=0x3"}, 1, {"\"0x3\""}},
        {"unit on a parameter without one", {"--in", "{dir}/in.wav", "Input=3 V"}, 1, {"\"3 V\""}},
        {"unit of another quantity",
         {"--in", "{dir}/in.wav", "Level (mV at 0 dBFS)=2 W"},
         1,
         {"\"2 W\"", "a number in 20 mV .. 2000 mV, optionally followed by mV (or kV, V, uV"}},
        {"unit in the wrong case", {"--in", "{dir}/in.wav", "Output (dB)=3 DB"}, 1, {"by dB"}},
        {"prefixed unit beyond the range",
         {"--in", "{dir}/in.wav", "Level (mV at 0 dBFS)=3 V"},
         1,
         {"outside its range 20 mV .. 2000 mV"}},
        {"label cut short",
         {"--in", "{dir}/in.wav", "Mode=Swel"},
         1,
         {"\"Swel\"", "one of Echo, Repeat, Swell (in any case) or a number from 0 to 2"}},
        {"label with more after it", {"--in", "{dir}/in.wav", "Mode=Swell!"}, 1, {"\"Swell!\""}},
        {"number where a label with a unit is meant",
         {"--in", "{dir}/in.wav", "Mains (drum speed)=60"},
         1,
         {"outside its range 50 Hz .. 60 Hz; expected one of 50 Hz, 60 Hz (in any case)"}},
        {"value above the range",
         {"--in", "{dir}/in.wav", "--out", "{dir}/o.wav", "Output (dB)=30"},
         1,
         {"outside its range -24.0 dB .. +24.0 dB"}},
        {"not a finite number", {"--in", "{dir}/in.wav", "Input=nan"}, 1, {"bad value \"nan\""}},
        {"read-only parameter of ZamDelay",
         {"--plugin", kZam, "--in", "{dir}/in.wav", "Delaytime=100"},
         1,
         {"\"Delaytime\" is read-only"}},
        {"rate other than the file's",
         {"--plugin", kZam, "--in", "{dir}/in.wav", "--rate", "44100"},
         1,
         {"48000 Hz", "not resampled"}},
        {"file at a rate below the rendered ones",
         {"--plugin", kZam, "--in", "{dir}/slow.wav"},
         1,
         {"4000 Hz", "8000 .. 768000 Hz"}},
        {"missing plug-in file", {"--plugin", "{dir}/none.clap", "--demo"}, 1, {"cannot load"}},
        {"text file as plug-in", {"--plugin", "{dir}/notes.txt", "--demo"}, 1, {"cannot load"}},
        {"library without clap_entry",
         {"--plugin", "libm.so.6", "--demo"},
         1,
         {"has no clap_entry"}},
        {"output in a missing folder",
         {"--plugin", kZam, "--in", "{dir}/in.wav", "--tail", "0", "--out", "{dir}/no/o.wav"},
         1,
         {"cannot write", "no/o.wav"}},
        {"picture in a missing folder",
         {"--plugin", kZam, "--in", "{dir}/in.wav", "--tail", "0", "--out", "{dir}/o.wav", "--png",
          "{dir}/no/p.png"},
         1,
         {"cannot write", "no/p.png"}},
        {"rate that is not a number", {"--demo", "--rate", "fast"}, 2, {"--rate", "\"fast\""}},
        {"zero block size", {"--demo", "--block", "0"}, 2, {"--block"}},
        {"fractional block size", {"--demo", "--block", "1.5"}, 2, {"--block"}},
        {"negative tail", {"--demo", "--tail", "-1"}, 2, {"--tail"}},
        {"unknown option", {"--demo", "--frobnicate"}, 2, {"--frobnicate"}},
        {"option without its value", {"--in"}, 2, {"--in needs a value"}},
        {"no input", {"Mode=Echo"}, 2, {"no input"}},
        {"two inputs", {"--demo", "--in", "{dir}/in.wav"}, 2, {"either --in FILE or --demo"}},
        {"word that is no setting", {"--demo", "loud"}, 2, {"\"loud\""}},
        {"setting without a name", {"--demo", "=3"}, 2, {"\"=3\""}},
        {"unknown preset", {"--demo", "--preset", "Nope"}, 1, {"no preset \"Nope\"", "Slapback"}},
        {"preset without its name", {"--demo", "--preset"}, 2, {"--preset needs a value"}},
    };
    return cases;
}

} // namespace

// Every bad command line ends with one line on stderr and a non-zero exit, never a crash.
TEST_F(RenderCli, BadInputGivesOneLineAndNonZeroExit) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.what);
        const rt::Result r = run(c.args);
        ASSERT_TRUE(r.exited) << "killed by a signal; stderr: " << r.err;
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(rt::lineCount(r.err), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("trevak-render: ", 0), 0u) << r.err;
        for (const std::string& m : c.mentions)
            EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    }
}

// The output files are checked before the plug-in is even loaded: nothing is printed about a
// render, and an existing file is not touched when the render then fails for another reason.
TEST_F(RenderCli, UnwritableOutputIsReportedBeforeRendering) {
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"--out", "{dir}/no/o.wav"}, "cannot write " + at("no/o.wav") + ": No such file"},
        {{"--out", "{dir}"}, "cannot write " + dir + ": Is a directory"},
        {{"--out", "{dir}/o.wav", "--png", "{dir}/no/p.png"}, "cannot write " + at("no/p.png")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        c.args.insert(c.args.begin(), "--demo");
        const rt::Result r = run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "") << "the render had begun";
        EXPECT_EQ(rt::lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(at("o.wav"))) << "the check left a file behind";
    }
    std::ofstream(at("keep.wav")) << "an earlier render";
    const rt::Result r = run({"--in", "{dir}/in.wav", "--out", "{dir}/keep.wav", "Mode=Sw"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(rt::slurp(at("keep.wav")), "an earlier render");
}

// A value is the whole text: a number with or without the parameter's unit (or the same unit
// with another prefix), or a label in any case. The plug-in's own display texts of the values it
// took, as the tool prints them back, are the reference.
TEST_F(RenderCli, ValuesTakeNumbersUnitsAndLabelsInAnyCase) {
    const std::vector<std::vector<std::pair<std::string, std::string>>> runs = {
        {{"Mode=swell", "Mode = Swell"},
         {"Mains (drum speed)=60 HZ", "Mains (drum speed) = 60 Hz"},
         {"Feedback head 1=ON", "Feedback head 1 = On"},
         {"Level (mV at 0 dBFS)=2 V", "Level (mV at 0 dBFS) = 2000 mV"},
         {"Head 1 position (ms at 50 Hz)=0.12 s", "Head 1 position (ms at 50 Hz) = 120.0"},
         {"Output (dB)=-6 dB", "Output (dB) = -6.0 dB"},
         {"Varispeed (mod)=1.5x", "Varispeed (mod) = 1.50x"},
         {"Input= 3 ", "Input = 3.0"},
         {"Treble=1e1", "Treble = 10.0"},
         {"Bass=.5", "Bass = 0.5"}},
        {{"Level (mV at 0 dBFS)=350mV", "Level (mV at 0 dBFS) = 350 mV"},
         {"Head 2 position (ms at 50 Hz)=120 ms", "Head 2 position (ms at 50 Hz) = 120.0"},
         {"Output (dB)=+3", "Output (dB) = +3.0 dB"},
         {"Mode=2", "Mode = Swell"}},
    };
    for (const auto& settings : runs) {
        std::vector<std::string> args = {"--in",        "{dir}/in.wav", "--out",
                                         "{dir}/o.wav", "--tail",       "0"};
        for (const auto& s : settings) args.push_back(s.first);
        const rt::Result r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        for (const auto& s : settings)
            EXPECT_NE(r.out.find(s.second), std::string::npos) << s.first;
    }
}

TEST_F(RenderCli, HelpAndListPrintAndSucceed) {
    const rt::Result help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: trevak-render", 0), 0u) << help.out;

    // Our plug-in's 25 parameters after a header line, switches with their labels.
    const rt::Result list = run({"--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(rt::lineCount(list.out), 26u) << list.out;
    EXPECT_NE(list.out.find("(Echo, Repeat, Swell)"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Head 1 position (ms at 50 Hz)"), std::string::npos);

    const rt::Result presets = run({"--list-presets"});
    EXPECT_EQ(presets.code, 0) << presets.err;
    EXPECT_GE(rt::lineCount(presets.out), 12u) << presets.out;
    EXPECT_NE(presets.out.find("Slapback "), std::string::npos) << presets.out;
}

// A preset is loaded first and the settings after it change its values: the bench preset with
// head 1 switched on renders the very samples of the defaults with head 1 switched on.
TEST_F(RenderCli, SettingsAfterAPresetOverrideIt) {
    const std::vector<std::string> common{"--demo", "--rate", "8000", "--tail", "0"};
    auto render = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.push_back("--out");
        args.push_back("{dir}/" + out);
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    };
    const rt::Result withPreset =
        render("p.wav", {"--preset", "plain repeat", "Playback head 1=On"});
    ASSERT_EQ(withPreset.code, 0) << withPreset.err;
    EXPECT_NE(withPreset.out.find("preset Plain Repeat, Playback head 1 = On"), std::string::npos)
        << withPreset.out;
    ASSERT_EQ(render("s.wav", {"Playback head 1=On"}).code, 0);
    const rt::Result other = render("o.wav", {"--preset", "Slapback"});
    ASSERT_EQ(other.code, 0) << other.err;
    EXPECT_EQ(rt::readWav(at("p.wav")).channels, rt::readWav(at("s.wav")).channels);
    EXPECT_NE(rt::readWav(at("o.wav")).channels, rt::readWav(at("s.wav")).channels);
}

// A click through ZamDelay set to 100 ms: the output is the input plus the tail, the echo's peak
// lies 100 ms after the click, and the impulse response analysis finds the tap there too.
TEST_F(RenderCli, ZamDelayEchoLandsAtItsDelayTime) {
    const rt::Result r = run({"--plugin", kZam, "--in", "{dir}/in.wav", "--out", "{dir}/o.wav",
                              "--png", "{dir}/o.png", "--tail", "0.25", "Time=100"});
    ASSERT_EQ(r.code, 0) << r.err;
    const rt::Wav w = rt::readWav(at("o.wav"));
    ASSERT_EQ(w.channels.size(), 1u);
    EXPECT_EQ(w.rate, kRate);
    ASSERT_EQ(w.channels[0].size(), size_t(kRate / 20 + kRate / 4));

    size_t peak = kRate / 100; // after the direct click has died away
    for (size_t i = peak; i < w.channels[0].size(); ++i)
        if (std::fabs(w.channels[0][i]) > std::fabs(w.channels[0][peak])) peak = i;
    EXPECT_NEAR(static_cast<double>(peak), 0.100 * kRate, 2.0);     // its low-pass smears a little
    EXPECT_NE(r.out.find(" 0.0 ms ("), std::string::npos) << r.out; // the direct sound
    EXPECT_NE(r.out.find(" 100.0 ms ("), std::string::npos) << r.out;
    EXPECT_EQ(rt::slurp(at("o.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
}

// After the input comes the tail: --tail when given, else the plug-in's own (ours reports 0.4 s in
// Echo mode with its default heads, 19200 samples at 48 kHz, by its documented tail rule), else
// 2 s for a plug-in without the tail extension (ZamDelay). An input without frames gives just it.
TEST_F(RenderCli, TailFollowsTheOptionOrThePlugIn) {
    ASSERT_TRUE(rt::writeWav(at("empty.wav"), kRate, {{}}));
    struct Case {
        std::vector<std::string> args;
        size_t frames;
    };
    const Case cases[] = {
        {{"--plugin", kZam, "--in", "{dir}/empty.wav", "--tail", "0.1"}, kRate / 10},
        {{"--plugin", kZam, "--in", "{dir}/empty.wav"}, 2 * kRate},
        {{"--plugin", kZam, "--in", "{dir}/in.wav"}, kRate / 20 + 2 * kRate},
        {{"--in", "{dir}/in.wav", "Mode=Echo"}, kRate / 20 + 19200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " ... " + c.args.back());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", "{dir}/o.wav", "--png", "{dir}/o.png"});
        const rt::Result r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const rt::Wav w = rt::readWav(at("o.wav"));
        ASSERT_EQ(w.channels.size(), 1u);
        EXPECT_EQ(w.channels[0].size(), c.frames) << r.out;
    }
}

// The output file has as many channels as the plug-in's output port: ZamDelay stays mono and
// hears the mean of a stereo input (here left = -right, so silence, while the same sine in mono
// comes through); ours takes the input's layout
// through its configurable ports and copies its mono result to both channels.
TEST_F(RenderCli, OutputChannelsFollowThePlugInsPort) {
    struct Case {
        std::string plugin;
        size_t inChannels, outChannels;
    };
    const Case cases[] = {{kZam, 1, 1}, {kZam, 2, 1}, {kOurs, 1, 1}, {kOurs, 2, 2}};
    const size_t frames = kRate / 50;
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = 0.25f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        right[i] = -left[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin + " with " + std::to_string(c.inChannels) + " input channel(s)");
        const std::vector<std::vector<float>> in =
            c.inChannels == 1 ? std::vector<std::vector<float>>{left}
                              : std::vector<std::vector<float>>{left, right};
        ASSERT_TRUE(rt::writeWav(at("layout.wav"), kRate, in));
        const rt::Result r = run({"--plugin", c.plugin, "--in", "{dir}/layout.wav", "--out",
                                  "{dir}/layout-out.wav", "--tail", "0.01"});
        ASSERT_EQ(r.code, 0) << r.err;
        const rt::Wav w = rt::readWav(at("layout-out.wav"));
        ASSERT_EQ(w.channels.size(), c.outChannels);
        EXPECT_EQ(w.channels[0].size(), frames + kRate / 100);
        float peak = 0;
        for (float v : w.channels[0]) peak = std::max(peak, std::fabs(v));
        // ZamDelay leaves a tiny offset (about 1e-12) on silence; the sine itself comes through
        // at about 0.1 with its default mix.
        if (c.plugin == kZam) {
            EXPECT_EQ(peak < 1e-9f, c.inChannels == 2) << "peak " << peak;
        }
        if (c.outChannels == 2) {
            EXPECT_EQ(w.channels[0], w.channels[1]);
        }
    }
}

// The demo phrase through our plug-in at a low rate, with settings given by name and read by the
// plug-in's own text conversion: a label ("Swell") and a number for a name with spaces.
TEST_F(RenderCli, OurPlugInRendersTheDemoWithNamedSettings) {
    const double rate = 22050;
    const rt::Result r =
        run({"--demo", "--rate", "22050", "--tail", "0.5", "--out", "{dir}/d.wav", "--png",
             "{dir}/d.png", "Mode=Swell", "Head 1 position (ms at 50 Hz)=120"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Mode = Swell"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Head 1 position (ms at 50 Hz) = 120.0"), std::string::npos) << r.out;
    const rt::Wav w = rt::readWav(at("d.wav"));
    EXPECT_EQ(w.rate, 22050);
    ASSERT_EQ(w.channels.size(), 1u); // the demo is mono and our ports follow it
    EXPECT_EQ(w.channels[0].size(),
              static_cast<size_t>(std::lround(tr::kDemoSeconds * rate) + std::lround(0.5 * rate)));
    EXPECT_EQ(rt::slurp(at("d.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
}

// The host's cutting into blocks, the short last block included, must not show in the result:
// our plug-in without parameter changes computes the same samples whatever the block size (its
// settings are flushed before activation, so nothing slews). One block of 4096 holds the whole
// render at 8 kHz.
TEST_F(RenderCli, BlockSizeDoesNotChangeOurOutput) {
    std::vector<float> click(400, 0.0f);
    click[0] = 0.5f;
    ASSERT_TRUE(rt::writeWav(at("click8k.wav"), 8000, {click}));
    std::vector<std::vector<float>> outputs;
    for (const char* block : {"4096", "7", "512"}) {
        const rt::Result r = run({"--in", "{dir}/click8k.wav", "--out", "{dir}/b.wav", "--tail",
                                  "0.3", "--block", block});
        ASSERT_EQ(r.code, 0) << r.err;
        const rt::Wav w = rt::readWav(at("b.wav"));
        ASSERT_EQ(w.channels.size(), 1u);
        ASSERT_EQ(w.channels[0].size(), 400u + 2400u);
        outputs.push_back(w.channels[0]);
    }
    float peak = 0;
    for (float v : outputs[0]) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 1e-3f); // equal because there is sound in them, not because they are silent
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
}

// sox, an independent reader, takes the WAV files without a warning about their header and reads
// the same samples as libsndfile, mono and stereo. sox holds samples as 32-bit integers, so its
// raw s32 output is compared with the floats scaled by 2^31, to within one step.
TEST_F(RenderCli, SoxReadsTheOutputWithoutWarningsAndAgrees) {
    std::vector<float> left(kRate / 10), right(kRate / 10);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.3f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        right[i] = 0.5f * left[i];
    }
    ASSERT_TRUE(rt::writeWav(at("stereo.wav"), kRate, {left, right}));
    for (const char* input : {"in.wav", "stereo.wav"}) {
        SCOPED_TRACE(input);
        const rt::Result r =
            run({"--in", std::string("{dir}/") + input, "--out", "{dir}/o.wav", "--tail", "0.1"});
        ASSERT_EQ(r.code, 0) << r.err;
        const rt::Result sox = rt::shell("sox '" + at("o.wav") + "' -t s32 '" + at("o.raw") + "'");
        EXPECT_EQ(sox.code, 0);
        EXPECT_EQ(sox.out, "") << "sox said something about the file";
        const rt::Wav w = rt::readWav(at("o.wav"));
        ASSERT_FALSE(w.channels.empty());
        const std::string raw = rt::slurp(at("o.raw"));
        ASSERT_EQ(raw.size(), w.channels.size() * w.channels[0].size() * sizeof(int32_t));
        size_t differ = 0;
        for (size_t i = 0; i < w.channels[0].size(); ++i)
            for (size_t c = 0; c < w.channels.size(); ++c) {
                int32_t v = 0;
                std::memcpy(&v, raw.data() + (i * w.channels.size() + c) * sizeof v, sizeof v);
                differ += std::fabs(v - w.channels[c][i] * 2147483648.0) > 1;
            }
        EXPECT_EQ(differ, 0u);
    }
}

// Our plug-in in SWELL with the longest swell keeps sounding past a short tail: the render says
// so and fades its last 50 ms, and everything before them is what a longer render holds. A render
// that ends by itself (ECHO, the plug-in's own tail) says nothing.
TEST_F(RenderCli, SoundCutByTheTailFadesOutAndSaysSo) {
    const std::vector<std::string> swell = {"--in", "{dir}/in.wav", "Mode=Swell",
                                            "Length of swell=10", "Input=10"};
    auto render = [&](const char* tail, const char* out) {
        std::vector<std::string> args = swell;
        args.insert(args.end(), {"--tail", tail, "--out", std::string("{dir}/") + out});
        return run(args);
    };
    const rt::Result cut = render("0.2", "cut.wav");
    const rt::Result longer = render("0.3", "longer.wav");
    ASSERT_EQ(cut.code, 0) << cut.err;
    ASSERT_EQ(longer.code, 0) << longer.err;
    EXPECT_NE(cut.err.find("warning: still sounding when the 0.20 s tail ended"), std::string::npos)
        << cut.err;
    EXPECT_EQ(rt::lineCount(cut.err), 1u) << cut.err;

    const std::vector<float> a = rt::readWav(at("cut.wav")).channels.at(0);
    const std::vector<float> b = rt::readWav(at("longer.wav")).channels.at(0);
    const size_t fade = kRate / 20, start = a.size() - fade;
    ASSERT_EQ(a.size(), size_t(kRate / 20 + kRate / 5));
    ASSERT_GT(b.size(), a.size());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(start), b.begin()));
    float loud = 0;
    double gain = 1, lastGain = 1;
    bool monotonic = true;
    for (size_t i = start; i < a.size(); ++i) {
        loud = std::max(loud, std::fabs(b[i]));
        if (std::fabs(b[i]) < 1e-4f) continue; // too small to read a gain from
        gain = a[i] / b[i];
        monotonic = monotonic && gain <= lastGain + 1e-6 && gain >= -1e-6;
        lastGain = gain;
    }
    EXPECT_GT(loud, 1e-2f) << "the unfaded render must sound there for the test to mean anything";
    EXPECT_TRUE(monotonic);
    EXPECT_LT(lastGain, 0.05);
    EXPECT_EQ(a.back(), 0.0f);

    const rt::Result echo = run({"--in", "{dir}/in.wav", "--out", "{dir}/echo.wav", "Mode=Echo"});
    ASSERT_EQ(echo.code, 0) << echo.err;
    EXPECT_EQ(echo.err, "");
}
