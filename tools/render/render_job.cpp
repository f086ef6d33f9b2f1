// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/render_job.h"

#include "tools/render/demo_phrase.h"
#include "tools/render/echo_taps.h"
#include "tools/render/errors.h"
#include "tools/render/plot.h"
#include "tools/render/preset_args.h"
#include "tools/render/progress.h"
#include "tools/render/session.h"
#include "tools/render/tail_fade.h"
#include "tools/render/wav_io.h"
#include "tools/render/writable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace tr {

namespace {

// Sample rate for the demo phrase when --rate is not given.
constexpr double kDemoRate = 48000;
constexpr double kDefaultTail = 2.0; // seconds, for plug-ins that do not report a tail
// Caps only a tail the plug-in reports; a --tail value is used as given.
constexpr double kMaxTail = 10.0;    // cap on a reported tail (an infinite one included)
constexpr double kMinImpulse = 1.0, kMaxImpulse = 5.0; // impulse response length, seconds
// Also the reference level that printTaps measures echo levels against.
constexpr float kClick = 0.5f; // -6 dBFS: far above a plug-in's noise, with headroom left

struct Input {
    Audio audio;
    std::string name;
};

// Samples a plug-in should never see; a float file can hold them.
void zeroNonFinite(Audio& a, const std::string& name) {
    // Counts replaced samples so that one warning can report the total.
    size_t bad = 0;
    for (auto& c : a.channels)
        for (float& v : c)
            if (!std::isfinite(v)) v = 0.0f, ++bad;
    if (bad > 0)
        std::fprintf(stderr, "trevak-render: warning: %zu non-finite samples in %s read as 0\n",
                     bad, name.c_str());
}

Input loadInput(const Options& o) {
    // The demo phrase bypasses the rate checks and the non-finite scan, and is made at --rate or
    // 48 kHz.
    if (o.demo) return {demoPhrase(o.rate.value_or(kDemoRate)), "demo phrase"};
    Input in{readAudio(o.input), o.input};
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f Hz", in.audio.rate);
    // The rate text is formatted once, ahead of both checks, so either error can quote it.
    if (in.audio.rate < kMinRate || in.audio.rate > kMaxRate)
        throw RenderError(o.input + " is " + rate + "; rates from " + rateRange() +
                          " are rendered, and files are not resampled");
    // --rate is allowed with a file only if it equals the file's own rate.
    if (o.rate && *o.rate != in.audio.rate)
        throw RenderError(o.input + " is " + rate +
                          "; files are not resampled, so leave out --rate or give that rate");
    zeroNonFinite(in.audio, o.input);
    return in;
}

// Lets RenderError pass through unchanged and turns any other std::exception into a RenderError
// with the same message. Only the first descriptor is checked, because every caller uses
// descriptor(0).
std::unique_ptr<th::Library> openLibrary(const std::string& path) {
    try {
        auto lib = std::make_unique<th::Library>(path);
        if (lib->pluginCount() == 0 || !lib->descriptor(0))
            throw RenderError(path + " holds no plug-in");
        return lib;
    } catch (const RenderError&) {
        throw;
    } catch (const std::exception& e) {
        throw RenderError(e.what());
    }
}

// Precedence is --tail first, then the plug-in's report, then kDefaultTail. A report of 96000
// samples at 48 kHz gives 2 s. A report of 960000 samples (20 s) is capped to 10 s, or 480000
// frames. UINT32_MAX means infinite and also gives 10 s.
size_t tailFrames(const Options& o, const Session& s, double rate) {
    double seconds = kDefaultTail;
    if (o.tail)
        seconds = *o.tail;
    else if (s.tail())
        seconds = *s.tail() == UINT32_MAX ? kMaxTail : std::min(kMaxTail, *s.tail() / rate);
    return static_cast<size_t>(std::lround(seconds * rate));
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Uses a fresh Session, so state left by the main render does not colour the response, but with
// the same setup, preset and settings. The click is one frame of kClick on each channel, and run
// adds frames − 1 frames of tail. For 2 s at 48 kHz, that is 1 + 95999 = 96000 frames.
Audio renderImpulse(const th::Library& lib, const std::string& id, const SessionSetup& setup,
                    double seconds) {
    Session s(lib, id, setup);
    Audio click = silence(setup.rate, setup.channels, 1);
    for (auto& c : click.channels) c[0] = kClick;
    const auto frames = static_cast<size_t>(std::lround(seconds * setup.rate));
    Progress bar("impulse  ");
    return s.run(click, frames > 1 ? frames - 1 : 0,
                 [&bar](size_t done, size_t total) { bar.update(done, total); });
}

std::string peakText(const Audio& a) {
    float peak = 0;
    for (const auto& c : a.channels)
        for (float v : c) peak = std::max(peak, std::fabs(v));
    // All-zero output reports "silent" rather than log10(0), which would be minus infinity.
    if (!(peak > 0)) return "silent";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%+.1f dBFS%s", 20 * std::log10(peak),
                  peak > 1 ? ", over full scale" : "");
    return buf;
}

void printTaps(const std::vector<Tap>& taps) {
    std::printf("echo taps: (time after the click, level relative to it)\n          ");
    for (const Tap& t : taps)
        std::printf(" %.1f ms (%.1f dB)", t.ms, 20 * std::log10(t.level / kClick));
    std::printf("%s\n", taps.empty() ? " none found" : "");
}

void printSetup(const Session& s, const Input& in, const Options& o, const char* pluginName,
                size_t tail, double activation) {
    std::printf("plug-in:   %s (%s)\n", pluginName, o.plugin.c_str());
    std::printf("input:     %s, %.2f s, %zu channel(s), %.0f Hz\n", in.name.c_str(),
                in.audio.seconds(), in.audio.channelCount(), in.audio.rate);
    std::printf("settings:  %s\n", s.settings().empty() ? "defaults" : s.settings().c_str());
    const PortLayout& ports = s.layout();
    // A negative mainIn means there is no main input port, shown as 0 in.
    const size_t inChannels = ports.mainIn < 0 ? 0 : ports.inChannels[size_t(ports.mainIn)];
    std::printf("ports:     %zu in, %zu out; latency %u samples; tail %.2f s; activation %.2f s\n",
                inChannels, s.outChannels(), s.latency(), static_cast<double>(tail) / in.audio.rate,
                activation);
    std::fflush(stdout);
}

// A render that ends while it still sounds is cut by the tail limit; it says so rather than let
// the fade pass for the sound's own end.
void warnIfCut(const CutEnd& end, double tailSeconds) {
    // An end that is not sounding prints nothing.
    if (!end.sounding) return;
    std::fprintf(stderr,
                 "trevak-render: warning: still sounding when the %.2f s tail ended (peak %.1f "
                 "dBFS in the last %.0f ms), so those %.0f ms fade out; give a longer --tail to "
                 "hear more of it\n",
                 tailSeconds, end.peakDb, 1000 * kFadeSeconds, 1000 * kFadeSeconds);
}

struct Rendered {
    Audio out;
    std::string settings; // as the plug-in reports them back
    size_t tail;          // frames after the input
};

Rendered renderInput(const th::Library& lib, const clap_plugin_descriptor_t& desc,
                     const SessionSetup& setup, const Input& in, const Options& o) {
    // The activation time covers instance creation, preset loading, parameter flushing and
    // activation, because the Session constructor does all of these.
    auto t0 = std::chrono::steady_clock::now();
    Session s(lib, desc.id, setup);
    const double activation = secondsSince(t0);
    // The tail is computed after construction, because the plug-in's own tail is read during
    // activation.
    Rendered r{{}, s.settings(), tailFrames(o, s, setup.rate)};
    printSetup(s, in, o, desc.name, r.tail, activation);

    t0 = std::chrono::steady_clock::now();
    const double cpu0 = processCpuSeconds();
    {
        Progress bar("rendering");
        r.out =
            s.run(in.audio, r.tail, [&bar](size_t done, size_t total) { bar.update(done, total); });
    }
    // Covers only the run, but counts every thread in the process.
    const double cpu = processCpuSeconds() - cpu0;
    std::printf("cost:      %s\n", costReport(r.out.seconds(), cpu, secondsSince(t0)).c_str());
    if (s.nonFiniteSamples() > 0)
        std::fprintf(stderr, "trevak-render: warning: %zu non-finite output samples written as 0\n",
                     s.nonFiniteSamples());
    // Runs after the non-finite samples were zeroed and changes r.out in place. Both the WAV and
    // the plot therefore get the faded end.
    warnIfCut(fadeIfSounding(r.out), static_cast<double>(r.tail) / setup.rate);
    return r;
}

void drawPicture(const th::Library& lib, const clap_plugin_descriptor_t& desc,
                 const SessionSetup& setup, const Input& in, const Rendered& r,
                 const std::string& path) {
    // The impulse length follows the render's tail, clamped to between 1 and 5 s. A 0.3 s tail
    // gives 1 s; an 8 s tail gives 5 s.
    const double irSeconds =
        std::clamp(static_cast<double>(r.tail) / setup.rate, kMinImpulse, kMaxImpulse);
    const Audio ir = renderImpulse(lib, desc.id, setup, irSeconds);
    PlotData plot;
    plot.title = std::string(desc.name) + ": " + in.name;
    plot.subtitle = r.settings.empty() ? "default settings" : r.settings;
    plot.input = &in.audio;
    plot.output = &r.out;
    plot.impulse = &ir;
    plot.taps = findTaps(ir);
    printTaps(plot.taps);
    writePlot(path, plot);
    std::printf("wrote:     %s\n", path.c_str());
}

} // namespace

void runRender(const Options& o) {
    // Output paths are checked before any input is read or plug-in is loaded, so an unwritable
    // path fails before any costly work.
    checkWritable(o.output);
    if (!o.png.empty()) checkWritable(o.png);
    const Input in = loadInput(o);
    const auto lib = openLibrary(o.plugin);
    const clap_plugin_descriptor_t& desc = *lib->descriptor(0);
    // The channel request is clamped to 1 or 2, so a six-channel file asks for stereo. The same
    // setup serves both the main render and the impulse render.
    const SessionSetup setup{in.audio.rate, o.block,
                             std::clamp<size_t>(in.audio.channelCount(), 1, 2), o.preset,
                             o.assignments};
    const Rendered r = renderInput(*lib, desc, setup, in, o);
    writeWav(o.output, r.out);
    std::printf("wrote:     %s (%zu frames, %zu channel(s), 32-bit float, peak %s)\n",
                o.output.c_str(), r.out.frames(), r.out.channelCount(), peakText(r.out).c_str());
    // The picture comes after the WAV is written, so a failure while plotting still leaves the WAV
    // on disk.
    if (!o.png.empty()) drawPicture(*lib, desc, setup, in, r, o.png);
}

void listPresets(const Options& o) {
    const auto lib = openLibrary(o.plugin);
    const std::string listing = presetListing(*lib);
    // presetListing returns an empty string when the crawl finds no presets.
    if (listing.empty()) throw RenderError(o.plugin + " offers no presets");
    std::fputs(listing.c_str(), stdout);
}

void listParameters(const Options& o) {
    const auto lib = openLibrary(o.plugin);
    const clap_plugin_descriptor_t& desc = *lib->descriptor(0);
    // Creates an instance with a bare host and never calls activate here; only the parameter table
    // is read.
    th::Host host;
    std::unique_ptr<th::Instance> inst;
    try {
        inst = std::make_unique<th::Instance>(*lib, host, desc.id);
    } catch (const std::exception& e) {
        throw RenderError(e.what());
    }
    const ParamTable table(*inst);
    std::printf("%s: %zu parameters\n%s", desc.name, table.all().size(), table.listing().c_str());
}

} // namespace tr
