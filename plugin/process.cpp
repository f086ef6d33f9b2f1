// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The process callback: events, the mono mix, settings updates at control rate, the engine at its
// own rate, output gain, and the figures the editor shows (CPU load, magic eye, idle). Audio
// thread. Nothing here allocates, frees or locks.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core.h"
#include "engine/host_rate.h"
#include "plugin/audio_io.h"
#include "plugin/callbacks.h"
#include "plugin/events.h"
#include "plugin/float_mode.h"
#include "plugin/plugin.h"
#include "plugin/targets.h"

namespace {

constexpr float kInputSilence = 1e-6f;
constexpr double kOutputSilence = 0.0003;
constexpr double kSlewStep = 0.01;  // largest change of a continuous setting per control chunk
// Output and Level fade to a new value in 10 ms: a 6 dB step on a 150 Hz tone then leaves less
// than -75 dB of it above 3 kHz (-35 dB when switched at once), and automation lags only 10 ms.
constexpr double kGainFadeSeconds = 0.010;
constexpr double kSlowestSpeed = 0.2325680393613781;  // drum speed limits relative to nominal
constexpr double kFastestSpeed = 2.488319999999998;

int64_t controlChunk(double rate) {
    const long scaled = std::lround(rate * 32 / 48000);
    return scaled > 32 ? scaled : 32;
}

// The six continuous Setting fields, in slewing order.
double* continuous(trevak::Setting& s, int k) {
    double* fields[6] = {&s.input, &s.swell, &s.volume, &s.bass, &s.treble, &s.dry};
    return fields[k];
}

bool continuousTargetsMoved(Plugin& pl) {
    trevak::Setting target = targetSetting(pl);
    for (int k = 0; k < 6; ++k)
        if (*continuous(target, k) != *continuous(pl.cur, k)) return true;
    return false;
}

// Moves cur toward the parameters: continuous values by at most one slew step, switches at once.
// Returns whether anything changed.
bool slewSetting(Plugin& pl) {
    trevak::Setting target = targetSetting(pl);
    bool changed = false;
    for (int k = 0; k < 6; ++k) {
        double& cur = *continuous(pl.cur, k);
        const double want = *continuous(target, k);
        if (cur == want) continue;
        if (std::fabs(want - cur) > kSlewStep)
            cur += want > cur ? kSlewStep : -kSlewStep;
        else
            cur = want;
        changed = true;
    }
    if (pl.cur.mode != target.mode) {
        pl.cur.mode = target.mode;
        changed = true;
    }
    for (int k = 0; k < 4; ++k) {
        if (pl.cur.play[k] != target.play[k]) {
            pl.cur.play[k] = target.play[k];
            changed = true;
        }
        if (pl.cur.feed[k] != target.feed[k]) {
            pl.cur.feed[k] = target.feed[k];
            changed = true;
        }
    }
    return changed;
}

// The controls that act on engine scalars and on the drum directly.
void updateScalars(Plugin& pl) {
    auto param = [&pl](int id) { return pl.params[id].load(); };
    trevak::Core& core = *pl.core;
    trevak::Drum& drum = core.drum;

    const double mains = param(kMains) > 0.5 ? 60 : 50;
    double v = param(kVarispeed);
    if (!std::isfinite(v)) v = 1.0;
    v = v < 0.25 ? 0.25 : v > 2 ? 2 : v;
    if (mains != core.mainsHz || v != core.varispeed) {
        core.mainsHz = mains;
        core.varispeed = v;
        double speed = drum.nominalSpeed * mains / 50 * v;
        speed = std::fmax(speed, drum.nominalSpeed * kSlowestSpeed);
        speed = std::fmin(speed, drum.nominalSpeed * kFastestSpeed);
        drum.targetSpeed = speed;
    }

    double w = param(kWobble) / 10;
    if (!std::isfinite(w)) w = 0;
    w = w < 0 ? 0 : w > 1 ? 1 : w;
    drum.wowDepth = 0.01 * w;
    drum.wearDepth = 3e-05 * w;

    for (int k = 0; k < 4; ++k) drum.headTarget[k] = headRatio(param(kHead1 + k));
    const auto fade = static_cast<int64_t>(std::lround(pl.sampleRate * kGainFadeSeconds));
    pl.level.aim(param(kLevel) / 1000, fade);
    pl.outGain.aim(std::pow(10.0, param(kOutput) / 20), fade);
}

// Hands moved parameters to the engine. Runs once per control chunk.
void settingsUpdate(Plugin& pl) {
    const bool dirty = pl.dirty.exchange(false);
    if (!dirty && !continuousTargetsMoved(pl)) return;
    if (slewSetting(pl)) pl.core->apply(pl.cur);
    updateScalars(pl);
}

struct BlockResult {
    double outPeak = 0;
    bool blewUp = false;  // the engine produced a non-finite or out-of-range sample
};

// No node of the circuits can swing further from ground than the highest supply voltage: an
// output beyond it, in volts at the output node, is a state that has blown up numerically, not a
// sound. Compared with the engine's output times its volts at full scale over its normalisation.
double outputLimit(const trevak::Core& core) {
    const trevak::Parts& parts = core.parts;
    return std::fmax(parts.b1, std::fmax(parts.b2, parts.b3)) * core.outNorm;
}

// Runs a piece of the block, starting `offset` frames into it, in control chunks on the grid that
// carries across blocks. A parameter event takes effect at the start of the chunk that holds its
// time; one whose chunk began in an earlier block can only be applied now and is seen at the next
// chunk start.
BlockResult runEngine(Plugin& pl, uint32_t offset, uint32_t frames, TimedEvents& events) {
    BlockResult res;
    trevak::Core& core = *pl.core;
    const int64_t chunk = controlChunk(pl.sampleRate);
    const double limit = outputLimit(core);
    uint32_t pos = 0;
    events.applyBefore(pl, offset + pl.chunkLeft);
    while (pos < frames) {
        if (pl.chunkLeft <= 0) {
            events.applyBefore(pl, offset + pos + chunk);
            settingsUpdate(pl);
            pl.chunkLeft = chunk;
        }
        const uint32_t end = pos + static_cast<uint32_t>(std::min<int64_t>(pl.chunkLeft, frames - pos));
        pl.chunkLeft -= end - pos;
        for (; pos < end; ++pos) {
            // Per host sample, also on the decimating path: the engine reads the level only when
            // it steps, every D host samples, and so follows the fade at its own rate.
            core.fullScale = pl.level.next();
            const double y = trevak::stepAtHostRate(core, pl.monoIn[pos]);
            const double o = y * pl.outGain.next();
            const float out = static_cast<float>(o);
            // Once blown up, the rest of the piece is silence too; the state recovers after it.
            if (!res.blewUp && std::fabs(y) * core.fullScale <= limit && std::isfinite(out)) {
                pl.monoOut[pos] = out;
                res.outPeak = std::fmax(res.outPeak, std::fabs(o));
            } else {
                pl.monoOut[pos] = 0;
                res.blewUp = true;
            }
        }
    }
    return res;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One piece of a block, at most as long as the work buffers, handled as a process call of its
// own would be: frames [offset, offset + frames) of the host's buffers.
clap_process_status processPiece(Plugin& pl, const clap_process_t* proc, uint32_t offset,
                                 uint32_t frames, TimedEvents& events) {
    if (pl.resetReq.exchange(false)) {
        pl.core->drum.clear();
        pl.silentSamples = 0;
        pl.idle.exchange(false);
    }
    const float inPeak = mixToMono(proc, offset, pl.monoIn.data(), frames);
    // Asleep, the output is silence until the engine wakes, so an event's time does not matter;
    // applied now, any event wakes the engine at the start of this piece.
    if (pl.idle.load()) events.applyRest(pl);
    const bool moved = pl.dirty.load() || continuousTargetsMoved(pl);
    if (pl.idle.load() && (inPeak >= kInputSilence || moved)) {
        pl.idle.exchange(false);
        pl.silentSamples = 0;
    }
    if (pl.idle.load()) {
        // Asleep: the outputs are constant zeros, and the host may skip calls until input or
        // events arrive (the wake-up above sees either).
        pl.eyeLevel.exchange(0.0);
        zeroOut(proc, offset, frames, true);
        return CLAP_PROCESS_SLEEP;
    }

    const auto t0 = std::chrono::steady_clock::now();
    const BlockResult res = runEngine(pl, offset, frames, events);
    // A blown-up state would otherwise stay blown up: start the next piece from the rest point.
    if (res.blewUp) pl.core->recover();
    pl.eyeLevel.exchange(pl.core->eye);
    const double load = secondsSince(t0) / (frames / pl.sampleRate);
    pl.cpuLoad.exchange(0.9 * pl.cpuLoad.load() + 0.1 * load);

    copyToOutputs(proc, offset, pl.monoOut.data(), frames);

    if (inPeak < kInputSilence && res.outPeak < kOutputSilence)
        pl.silentSamples += frames;
    else
        pl.silentSamples = 0;
    const auto sleepDelay =
        static_cast<int64_t>((pl.core->drum.tRev + 2.0) * pl.sampleRate);
    if (pl.silentSamples >= sleepDelay && !pl.idle.load()) {
        pl.idle.exchange(true);
        pl.cpuLoad.exchange(0.0);
        pl.core->drum.clear();
    }
    return CLAP_PROCESS_CONTINUE;
}

// A block longer than the host announced at activation goes through in pieces of the work
// buffers' length, so that the audio thread never grows them.
clap_process_status processActive(Plugin& pl, const clap_process_t* proc, TimedEvents& events) {
    const uint32_t frames = proc->frames_count;
    const auto piece = static_cast<uint32_t>(pl.monoIn.size());
    clap_process_status status = CLAP_PROCESS_CONTINUE;
    bool allAsleep = true;
    for (uint32_t offset = 0; offset < frames && piece > 0; offset += piece) {
        status = processPiece(pl, proc, offset, std::min(piece, frames - offset), events);
        allAsleep = allAsleep && status == CLAP_PROCESS_SLEEP;
    }
    events.applyRest(pl);  // times past the block's end, which a host should not send
    // Zeros in some pieces do not make the whole block constant.
    if (!allAsleep && frames > piece)
        for (uint32_t port = 0; port < proc->audio_outputs_count; ++port)
            proc->audio_outputs[port].constant_mask = 0;
    return status;
}

} // namespace

clap_process_status pl_process(const clap_plugin_t* p, const clap_process_t* proc) {
    FlushDenormals ftz;
    Plugin& pl = *self(p);
    TimedEvents events(proc->in_events);
    try {
        emit_gui(pl, proc->out_events);
        if (!pl.active.load() || !pl.core || proc->audio_inputs_count == 0 ||
            proc->audio_outputs_count == 0 || !proc->audio_inputs || !proc->audio_outputs) {
            events.applyRest(pl);
            zeroOut(proc);
            return CLAP_PROCESS_CONTINUE;
        }
        return processActive(pl, proc, events);
    } catch (...) {
        events.applyRest(pl);  // no parameter change is lost with the block
        zeroOut(proc);
    }
    return CLAP_PROCESS_CONTINUE;
}
