// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The render tool's command line.

#include <optional>
#include <string>
#include <vector>

namespace tr {

// One name=value argument: a parameter name as the plug-in shows it and the text of its value.
struct Assignment {
    std::string name;
    std::string text;
};

struct Options {
    std::string plugin; // path of the .clap file
    std::string input;  // WAV (or other libsndfile) file; empty with demo
    bool demo = false;  // synthesise the demo phrase instead of reading a file
    std::string output = "out.wav";
    std::string png;            // empty: no picture and no impulse response
    std::optional<double> rate; // Hz; default the input file's rate, 48000 for the demo
    unsigned block = 512;       // largest block handed to the plug-in, in frames
    std::optional<double> tail; // seconds after the input; default from the plug-in
    std::string preset;  // factory preset loaded before the name=value settings, which override it
    bool list = false;
    bool listPresets = false;
    bool help = false;
    std::vector<Assignment> assignments;
};

// Sample rates the tool renders at, in Hz.
constexpr double kMinRate = 8000, kMaxRate = 768000;
// "8000 .. 768000 Hz"
std::string rateRange();

// Parses argv[1..]; defaultPlugin is used when --plugin is absent. Throws UsageError.
Options parseOptions(int argc, const char* const* argv, const std::string& defaultPlugin);

// Multi-line usage text for --help.
std::string usageText(const std::string& defaultPlugin);

} // namespace tr
