// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Renders one editor frame off-screen to a PNG, exactly as the editor draws it into its window.
// Parameters not given keep their defaults; e.g. `5=2 8=1` selects SWELL and plays head 3. See
// --help.

#include "editor/gui.h"
#include "editor/layout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Only -h or --help prints this, to stdout. A bad command line prints its own one-line message
// that points here. parse() enforces the limits listed here from the trevakgui constants, so this
// text has to be kept in step with them by hand.
const char* const kUsage =
    "usage: trevak-frame OUT.png [--width W] [--level L] [--hover ID] [--drag K]\n"
    "                    [--status TEXT] [--preset NAME] [id=value ...]\n"
    "\n"
    "Draws one frame of the editor off-screen, as the editor draws it into its window,\n"
    "and writes it as a PNG.\n"
    "\n"
    "  --width W      window width in pixels, 700 .. 2600 (default 1640); the height\n"
    "                 follows at the editor's fixed aspect\n"
    "  --level L      record level shown by the magic eye, 0 or more, 1 = full\n"
    "                 scale (default 0)\n"
    "  --hover ID     highlight a control: 0..2 mode buttons, 10..13 feedback and\n"
    "                 20..23 playback buttons of heads 1..4, 30 mains, 31 link,\n"
    "                 40..42 the preset field's arrows and name,\n"
    "                 100..113 knobs (default none)\n"
    "  --drag K       draw knob K (0..13) as held (default none)\n"
    "  --status TEXT  the status line\n"
    "  --preset NAME  what the preset field shows (default custom)\n"
    "  id=value       a parameter's plain value, id 0..24 (e.g. 5=2 for SWELL)\n"
    "  -h, --help     this text\n";

// A separate type so that main() catches only bad command lines and turns them into exit status 2.
// Any other exception from parsing is not caught there.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything parse() gathers from the command line. values has no initialiser: defaults() fills it
// before any id=value argument overrides an entry.
struct Options {
    std::string out;
    int width = trevakgui::kDefaultWidth;
    double level = 0;
    // kHoverNone and -1 mean nothing is highlighted and no knob is held. Both are passed to the
    // Gui as they are.
    int hover = trevakgui::kHoverNone, drag = -1;
    std::string status = "CPU 2.1 % of one core \u00b7 48000 Hz";
    std::string preset = "custom";  // what the preset field shows
    double values[trevakgui::kParCount];
    bool help = false;
};

// Ids 0..19 come from the knob default table and link is off. The four head ids get evenly spaced
// positions; e.g. head 3 gets 3 * kHeadUnitMs.
void defaults(double (&v)[trevakgui::kParCount]) {
    for (int id = 0; id < 20; ++id) v[id] = trevakgui::kKnobDefaults[id];
    for (int j = 0; j < 4; ++j) v[trevakgui::kParHead1 + j] = (j + 1) * trevakgui::kHeadUnitMs;
    v[trevakgui::kParLink] = 0;
}

// The whole text as a number, else a UsageError naming what it was for.
double number(const std::string& what, const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    // from_chars does not accept a leading '+', so the start moves one character past it. A lone
    // "+" then parses nothing and is refused.
    const auto r = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, v);
    // The whole text must be consumed and the value finite. So "", "1.5x", "inf" and "nan" are all
    // refused.
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
        throw UsageError(what + " needs a number, not \"" + text + "\"");
    return v;
}

// Needs an integral value within lo..hi inclusive, so "3.0" and "+3" give 3, while "3.5" or hi + 1
// are refused. The cast is exact because the range has already been checked.
int whole(const std::string& what, const std::string& text, int lo, int hi) {
    const double v = number(what, text);
    if (v != std::floor(v) || v < lo || v > hi)
        throw UsageError(what + " must be a whole number in " + std::to_string(lo) + " .. " +
                         std::to_string(hi) + ", not " + text);
    return static_cast<int>(v);
}

// Hover ids form separate groups with gaps between them. whole() only bounds the overall range, so
// this check is what turns away ids that fall in a gap.
bool isHoverId(int id) {
    using namespace trevakgui;
    return (id >= kHoverMode0 && id < kHoverMode0 + 3) ||
           (id >= kHoverFeedback0 && id < kHoverFeedback0 + 4) ||
           (id >= kHoverPlayback0 && id < kHoverPlayback0 + 4) || id == kHoverMains ||
           id == kHoverLink || (id >= kHoverPresetPrev && id <= kHoverPresetName) ||
           (id >= kHoverKnob0 && id < kHoverKnob0 + kKnobCount);
}

// Called only for words containing '=', so eq is always found. There is no range check on the
// value against the parameter itself. "=5" fails on its empty id, "5=" on its empty value, and
// "7=1=2" on the value "1=2".
void setParameter(Options& o, const std::string& arg) {
    const size_t eq = arg.find('=');
    const int id = whole("parameter id", arg.substr(0, eq), 0, trevakgui::kParCount - 1);
    o.values[id] = number("parameter " + std::to_string(id), arg.substr(eq + 1));
}

Options parse(int argc, char** argv) {
    Options o;
    defaults(o.values);
    // Arguments are read left to right, so a repeated option or parameter keeps its last value. A
    // word starting with '-' and a non-digit must be a known option. Any other word is an id=value
    // pair if it contains '=', otherwise the output path, so an output path containing '=' is
    // taken as a parameter.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves i past it. So "--status -x" shows "-x" as
        // text, and an option that ends the line is an error.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        // Help is only recorded here. Later arguments are still parsed and can still raise a
        // UsageError.
        if (a == "-h" || a == "--help")
            o.help = true;
        else if (a == "--width")
            o.width = whole("--width", value(), trevakgui::kMinWidth, trevakgui::kMaxWidth);
        else if (a == "--level") {
            // There is no upper bound: 1 is full scale, and larger levels are passed on unchanged.
            o.level = number("--level", value());
            if (o.level < 0) throw UsageError("--level cannot be negative");
        } else if (a == "--hover") {
            const std::string id = value();
            // whole() only bounds the id to 0 .. the last knob id; isHoverId() then rejects ids in
            // the gaps.
            o.hover = whole("--hover", id, 0, trevakgui::kHoverKnob0 + trevakgui::kKnobCount - 1);
            if (!isHoverId(o.hover)) throw UsageError("--hover " + id + " names no control");
        } else if (a == "--drag")
            o.drag = whole("--drag", value(), 0, trevakgui::kKnobCount - 1);
        else if (a == "--status")
            o.status = value();
        else if (a == "--preset")
            o.preset = value();
        else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1])))
            throw UsageError("unknown option " + a);
        else if (a.find('=') != std::string::npos)
            setParameter(o, a);
        else if (o.out.empty())
            o.out = a;
        else
            throw UsageError("one output file only, not also \"" + a + "\"");
    }
    // --help excuses a missing output file, because main() prints the usage and returns before
    // anything is drawn.
    if (!o.help && o.out.empty()) throw UsageError("no output file given");
    return o;
}

// Wires a Gui to Options instead of to a plug-in. getValue reads the parsed values and gives 0 for
// ids outside the table. The callbacks that would change state do nothing, so drawing cannot alter
// anything. The result is false only when the PNG cannot be written.
bool writeFrame(const Options& o) {
    trevakgui::Gui g;
    g.getValue = [&o](int id) { return id >= 0 && id < trevakgui::kParCount ? o.values[id] : 0.0; };
    g.setValue = [](int, double) {};
    g.statusText = [&o] { return o.status; };
    g.gesture = [](int, bool) {};
    g.presetName = [&o] { return o.preset; };
    g.stepPreset = [](int) {};
    g.width = o.width;
    // The height follows the width at the editor's fixed aspect, rounded to the nearest pixel.
    g.height = static_cast<int>(std::lround(o.width * trevakgui::kHeightPerWidth));
    g.level = o.level;
    g.hover = o.hover;
    g.dragKnob = o.drag;
    g.panel = trevakgui::decodePanel();
    // RGB24 has no alpha channel, so the image is opaque like the window.
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.width, g.height);
    cairo_t* cr = cairo_create(img);
    g.drawTo(cr);
    // The context is destroyed before the write, and the surface after it whether or not the write
    // succeeded. Both must be gone before main() resets cairo's static data.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(img, o.out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(img);
    return ok;
}

} // namespace

// Exit status is 2 for a bad command line, 1 when the PNG cannot be written, and 0 otherwise,
// including --help.
int main(int argc, char** argv) {
    Options o;
    try {
        o = parse(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "trevak-frame: %s (see --help)\n", e.what());
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool written = writeFrame(o);
    // cairo's and fontconfig's caches of the status text's font, released now that no cairo
    // object is left, so that a leak checker sees a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    // The caches are released before a write failure is reported, so the failing path also exits
    // with no cairo object left.
    if (!written) {
        std::fprintf(stderr, "trevak-frame: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
