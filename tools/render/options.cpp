// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/options.h"

#include "tools/render/errors.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tr {

namespace {

// Block sizes a host would announce.
constexpr unsigned kMaxBlock = 65536;
// Upper limit, in seconds, that parseInRange enforces on --tail.
constexpr double kMaxTail = 600;

// Requires strtod to consume the whole text, so "12ms", "3 " and "" are refused, as are values
// whose magnitude strtod reports as out of range (ERANGE) and the "inf" or "nan" spellings it
// would otherwise accept.
double parseNumber(const std::string& option, const std::string& text) {
    // strtod sets errno only when it fails, so clearing it first keeps an ERANGE left by an
    // earlier call from rejecting a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        throw UsageError(option + " needs a number, not \"" + text + "\"");
    return v;
}

// Both ends are inclusive; a value outside gives a message such as "--block 0 is outside 1 ..
// 65536".
double parseInRange(const std::string& option, const std::string& text, double lo, double hi) {
    const double v = parseNumber(option, text);
    if (v < lo || v > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "%g .. %g", lo, hi);
        throw UsageError(option + " " + text + " is outside " + range);
    }
    return v;
}

// Walks argv from index 1, past the program name. The index is shared with the parseOptions loop,
// so when an option takes its value from the following argument, the loop resumes after that
// argument.
struct Cursor {
    int argc;
    const char* const* argv;
    int k = 1;

    bool done() const { return k >= argc; }
    std::string next() { return argv[k++]; }
    // The value of "--opt VALUE" or "--opt=VALUE".
    std::string value(const std::string& option, const std::string& inlineValue, bool hasInline) {
        if (hasInline) return inlineValue;
        if (done()) throw UsageError(option + " needs a value");
        return next();
    }
};

// The text is split at its first '=', so "--out=a=b.wav" gives the option "--out" with the value
// "a=b.wav". Without '=', the value is the next argument as it stands, even if it begins with
// "--". A flag given with '=' is refused.
void applyOption(Options& o, Cursor& c, const std::string& arg) {
    const size_t eq = arg.find('=');
    const std::string opt = arg.substr(0, eq);
    const bool hasInline = eq != std::string::npos;
    const std::string inl = hasInline ? arg.substr(eq + 1) : std::string();
    auto value = [&] { return c.value(opt, inl, hasInline); };
    auto flag = [&] {
        if (hasInline) throw UsageError(opt + " takes no value");
        return true;
    };

    if (opt == "--plugin")
        o.plugin = value();
    else if (opt == "--in")
        o.input = value();
    else if (opt == "--demo")
        o.demo = flag();
    else if (opt == "--out")
        o.output = value();
    else if (opt == "--png")
        o.png = value();
    else if (opt == "--rate") {
        // The range is checked first, then whole Hz: 44100.5 passes the range check but is refused
        // here.
        o.rate = parseInRange(opt, value(), kMinRate, kMaxRate);
        if (*o.rate != std::floor(*o.rate)) throw UsageError("--rate needs a whole number of Hz");
    } else if (opt == "--block") {
        // The range check comes before the cast, so the value always fits in unsigned. 512 is
        // accepted and 512.5 is refused.
        const double b = parseInRange(opt, value(), 1, kMaxBlock);
        if (b != std::floor(b)) throw UsageError("--block needs a whole number of frames");
        o.block = static_cast<unsigned>(b);
    } else if (opt == "--tail")
        o.tail = parseInRange(opt, value(), 0, kMaxTail);
    else if (opt == "--preset")
        o.preset = value();
    else if (opt == "--list")
        o.list = flag();
    else if (opt == "--list-presets")
        o.listPresets = flag();
    else if (opt == "--help" || opt == "-h")
        o.help = flag();
    else
        throw UsageError("unknown option " + opt);
}

// The split is at the first '=', so a value may contain '=' but a name cannot. "=5" is refused.
// "Mode=" yields an empty value, which is left for later checks.
Assignment parseAssignment(const std::string& arg) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("\"" + arg + "\" is neither an option nor a name=value parameter setting");
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

} // namespace

// Formats both rate limits as whole Hz for messages.
std::string rateRange() {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f .. %.0f Hz", kMinRate, kMaxRate);
    return buf;
}

// The default plugin is set first, so a later --plugin overrides it. Only arguments that begin
// with "--", or are exactly "-h", are options. Anything else, including "-x", is parsed as
// name=value, so a stray single-dash word is refused by parseAssignment.
Options parseOptions(int argc, const char* const* argv, const std::string& defaultPlugin) {
    Options o;
    o.plugin = defaultPlugin;
    Cursor c{argc, argv};
    while (!c.done()) {
        const std::string arg = c.next();
        if (arg.rfind("--", 0) == 0 || arg == "-h")
            applyOption(o, c, arg);
        else
            o.assignments.push_back(parseAssignment(arg));
    }
    // Help and the two list modes return before the input and output checks, so "--list" needs
    // neither --in nor --out.
    if (o.help || o.list || o.listPresets) return o;
    if (o.demo && !o.input.empty()) throw UsageError("give either --in FILE or --demo, not both");
    if (!o.demo && o.input.empty()) throw UsageError("no input: give --in FILE.wav or --demo");
    // An output that is empty at this point is refused, for example after "--out=".
    if (o.output.empty()) throw UsageError("--out needs a file name");
    return o;
}

// The default plugin path is spliced into the text. This works because a string literal plus a
// std::string yields a std::string, and the remaining literals then append to it.
std::string usageText(const std::string& defaultPlugin) {
    return "usage: trevak-render [--plugin PATH] (--in FILE.wav | --demo) [--out FILE.wav]\n"
           "                     [--png FILE.png] [--rate HZ] [--block N] [--tail SECONDS]\n"
           "                     [--preset NAME] [name=value ...]\n"
           "       trevak-render [--plugin PATH] --list\n"
           "       trevak-render [--plugin PATH] --list-presets\n"
           "\n"
           "Renders audio offline through a CLAP effect and writes a 32-bit float WAV file\n"
           "with the channels of the plug-in's output. A mono or stereo input asks the\n"
           "plug-in for that layout if it can change its ports; otherwise the input is\n"
           "duplicated or mixed down to fit.\n"
           "\n"
           "  --plugin PATH   the .clap file, whose first plug-in is used\n"
           "                  (default " +
           defaultPlugin +
           ")\n"
           "  --in FILE       input audio (WAV or any format libsndfile reads)\n"
           "  --demo          a built-in phrase of plucked notes and a drum hit instead\n"
           "  --out FILE      processed audio (default out.wav)\n"
           "  --png FILE      picture of input, output and the echo taps of the impulse\n"
           "                  response (a click through a fresh instance, rendered for the\n"
           "                  tail's length but 1 s at least and 5 s at most)\n"
           "  --rate HZ       render rate (default: the input file's rate; 48000 for --demo);\n"
           "                  a file is not resampled, so it must match\n"
           "  --block N       largest block handed to the plug-in (default 512)\n"
           "  --tail SECONDS  rendered after the input ends (default: the plug-in's tail,\n"
           "                  at most 10 s, or 2 s if it does not say)\n"
           "  --list          print the parameters with their ranges and exit\n"
           "  --preset NAME   load one of the plug-in's presets first (letter case does not\n"
           "                  matter); name=value settings change its values\n"
           "  --list-presets  print the plug-in's presets with their descriptions and exit\n"
           "  name=value      set a parameter before rendering (names as --list prints them);\n"
           "                  the value is the whole text: a number, optionally followed by\n"
           "                  the parameter's unit (\"Level (mV at 0 dBFS)\"=2 V or =350 mV,\n"
           "                  \"Head 1 position (ms at 50 Hz)\"=120, \"Output (dB)\"=-6 dB),\n"
           "                  or one of its labels in any case (Mode=swell); anything else\n"
           "                  is refused with the forms the parameter takes\n";
}

} // namespace tr
