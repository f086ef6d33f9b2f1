// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/reference/reference_render.h"

#include "engine/core.h"
#include "host/clap_host.h"
#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "tools/render/demo_phrase.h"

#include <algorithm>
#include <cmath>

namespace reftest {

namespace {

// Parameter ids the renders set. allHeads treats the four playback switches as kPlay1 + 0..3 and
// the four feedback switches as kFeed1 + 0..3, so those ids must stay consecutive.
enum : clap_id {
    kInput = 0,
    kSwell = 1,
    kVolume = 2,
    kBass = 3,
    kTreble = 4,
    kMode = 5,
    kPlay1 = 6,
    kFeed1 = 10,
    kLevel = 14,
    kDry = 17,
    kVarispeed = 18,
    kWobble = 19,
    kHead1Pos = 20
};

// Frames per process call. It is also the maximum passed to activate, and the last block of a
// render may be shorter.
constexpr uint32_t kBlock = 256;

// Turns all eight head switches on at second 0. As a case's `before` list, they are set before
// activation.
std::vector<Move> allHeads() {
    std::vector<Move> m;
    for (clap_id k = 0; k < 4; ++k) {
        m.push_back({0, kPlay1 + k, 1});
        m.push_back({0, kFeed1 + k, 1});
    }
    return m;
}

// Every continuous knob moves end to end or far, the mode and head switches flip, the drum speed,
// the wobble and a head position change: what a performer might do in four seconds.
std::vector<Move> automation() {
    // Moves must be in ascending time order. render walks them with one cursor and stops at the
    // first move not yet due, so a move listed after a later one waits for that one's block.
    return {{0.10, kInput, 8},   {0.30, kBass, 0},       {0.45, kTreble, 10},
            {0.60, kSwell, 10},  {0.80, kMode, 0},       {1.00, kPlay1 + 2, 1},
            {1.10, kVolume, 4},  {1.30, kMode, 2},       {1.50, kFeed1, 1},
            {1.70, kDry, 2},     {1.90, kInput, 1},      {2.10, kWobble, 6},
            {2.20, kMode, 1},    {2.30, kPlay1 + 1, 0},  {2.50, kBass, 9},
            {2.60, kVolume, 10}, {2.80, kHead1Pos, 120}, {3.00, kVarispeed, 0.8},
            {3.10, kSwell, 0},   {3.30, kTreble, 2},     {3.40, kDry, 6.7}};
}

std::vector<float> loudPluck(double rate) {
    std::vector<float> x = tr::pluck(rate, 196.0, 1.5, static_cast<size_t>(2.0 * rate), 11);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    // Normalises the peak to 0.9 whatever the pluck's own level.
    for (float& v : x) v *= 0.9f / peak; // about -1 dBFS
    return x;
}

// Sets the solve mode for one render and restores the previous one.
class ModeScope {
  public:
    // The previous mode is read before the new one is set, so the destructor restores it when the
    // render returns or throws.
    explicit ModeScope(dk::SolveMode m) : saved_(dk::solveMode()) { dk::setSolveMode(m); }
    ~ModeScope() { dk::setSolveMode(saved_); }

  private:
    dk::SolveMode saved_;
};

// An instance made from the shell's objects, destroyed with this object.
class Shell {
  public:
    // init runs before anything else touches the instance; flush and activate rely on it.
    Shell() : clap_(create(nullptr, host_.clap(), DESC.id)) { clap_->init(clap_); }
    ~Shell() {
        clap_->stop_processing(clap_);
        clap_->deactivate(clap_);
        clap_->destroy(clap_);
    }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    const clap_plugin_t* clap() const { return clap_; }
    Plugin& record() const { return *self(clap_); }

    // Only id and value are used; a move's time is ignored here. No output queue is passed.
    void flush(const std::vector<Move>& moves) {
        th::InputEvents in;
        for (const Move& m : moves) in.paramValue(m.id, m.value);
        const auto* params =
            static_cast<const clap_plugin_params_t*>(clap_->get_extension(clap_, CLAP_EXT_PARAMS));
        params->flush(clap_, in.clap(), nullptr);
    }

  private:
    th::Host host_;
    const clap_plugin_t* clap_;
};

} // namespace

const std::vector<RenderCase>& renderCases() {
    // Built once, on the first call. Each of the three rates adds a demo and a pluck case, then
    // three 48 kHz cases follow: nine in all.
    static const std::vector<RenderCase> cases = [] {
        std::vector<RenderCase> c;
        for (double rate : {44100.0, 48000.0, 96000.0}) {
            const std::string hz = std::to_string(static_cast<int>(rate));
            c.push_back({"demo_" + hz, rate, false, {}, {}});
            c.push_back({"pluck_" + hz, rate, true, {}, {}});
        }
        std::vector<Move> swell = allHeads();
        swell.push_back({0, kMode, 2});
        swell.push_back({0, kSwell, 10});
        swell.push_back({0, kWobble, 10});
        c.push_back({"swell_four_heads_wobble_48000", 48000, false, swell, {}});
        c.push_back(
            {"input10_level2000_48000", 48000, false, {{0, kInput, 10}, {0, kLevel, 2000}}, {}});
        c.push_back({"automation_48000", 48000, false, {}, automation()});
        return c;
    }();
    return cases;
}

Rendered render(const RenderCase& c, dk::SolveMode mode) {
    ModeScope scope(mode);
    const std::vector<float> input =
        c.pluck ? loudPluck(c.rate) : tr::demoPhrase(c.rate).channels[0];
    Shell shell;
    shell.flush(c.before);
    shell.clap()->activate(shell.clap(), c.rate, 1, kBlock);
    shell.clap()->start_processing(shell.clap());

    Rendered r;
    r.out.resize(input.size());
    // Both input channels carry the same mono signal, and only the left output is kept.
    th::Block block(kBlock, 2, 2);
    size_t next = 0; // next automation move
    for (size_t pos = 0; pos < input.size(); pos += kBlock) {
        // The final block takes whatever is left, so `out` never runs past the input's length.
        const auto n = static_cast<uint32_t>(std::min<size_t>(kBlock, input.size() - pos));
        th::InputEvents events;
        // A move lands in the first block whose end passes its time. At 48000 Hz, 0.10 s is sample
        // 4800; the block at pos 4608 ends at 4864, so the move is applied at its start.
        for (; next < c.during.size() && c.during[next].seconds * c.rate < double(pos + n); ++next)
            events.paramValue(c.during[next].id, c.during[next].value);
        for (uint32_t i = 0; i < n; ++i) block.in32(0)[i] = block.in32(1)[i] = input[pos + i];
        const clap_process_t proc = block.process(&events, nullptr, n);
        shell.clap()->process(shell.clap(), &proc);
        std::copy_n(block.out32(0), n, r.out.begin() + static_cast<long>(pos));
    }
    // Read before `shell` goes out of scope, since the record belongs to the instance it destroys.
    const trevak::Core& core = *shell.record().core;
    r.missed = core.rec.run.missed + core.pb.run.missed;
    return r;
}

} // namespace reftest
