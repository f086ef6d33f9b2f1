// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Applying a Setting to the circuits, and the per-sample engine step.

#include "engine/circuits.h"
#include "engine/core.h"
#include "engine/triode.h"

#include <cmath>
#include <utility>

namespace trevak {

namespace {

// Loads a builder result into a stage and recompiles it at `rate`. The compiler keeps its cached
// factorisation when only resistor values changed, and the runner keeps its states.
void load(Net1& stage, Built built, double rate) {
    stage.built = std::move(built);
    stage.net = stage.built.net;
    stage.run.devs = stage.built.devs;
    stage.run.groupId = stage.built.group;
    stage.run.fn = devFn;
    stage.run.batch = devBatchFor(dk::vectorPath());
    stage.run.set(stage.comp.compile(stage.net, rate));
    stage.ohms.resize(stage.net.res.size());
}

// A Setting changes only resistor values (pots and switch contacts), so a stage already compiled
// takes it by rewriting those values and recompiling in place: no netlist is built and nothing is
// allocated. False when the stage has no compile to start from or the new values make its nodal
// matrix singular; it must then be built and compiled afresh.
bool revalue(Net1& stage, const Setting& s) {
    std::vector<double>& ohms = stage.ohms;
    const size_t count = stage.net.res.size();
    if (ohms.size() != count || stage.built.net.res.size() != count) return false;
    for (size_t k = 0; k < count; ++k) ohms[k] = stage.net.res[k].v;
    stage.built.knobs.write(s, ohms);
    if (!stage.comp.recompile(ohms, stage.run.sys)) return false;
    for (size_t k = 0; k < count; ++k) stage.net.res[k].v = stage.built.net.res[k].v = ohms[k];
    stage.run.refresh();
    return true;
}

} // namespace

void Core::apply(const Setting& s) {
    setting = s;
    if (!revalue(rec, s)) load(rec, buildRec(parts, s), recRate);
    if (!revalue(pb, s)) load(pb, buildPbBehindHeads(parts, s, preamps.sourceOhms), pbRate);
}

double Core::step(double x) {
    return osFactor == 2 ? stepOversampled(x) : stepBase(x);
}

// The magic eye follows the recording level: fast attack, slow release.
void Core::follow(double current) {
    const double e = current / drum.iSat;
    eye += (e - eye) * (e > eye ? eyeAttack : eyeRelease);
}

// One step of the whole playback side on the dry signal and the head terminal voltages, with
// supply B2 at b2: the head preamplifiers' sources, the circuit behind them, the preamplifiers'
// next states. y receives V("out") and V("g5b").
void Core::stepPlayback(const double terminals[4], double b2, double y[2]) {
    double open[4];
    preamps.sources(terminals, open);
    pbInputs[0] = dry;
    for (int k = 0; k < 4; ++k) pbInputs[k + 1] = open[k];
    pbInputs[5] = b2;
    double out[6];
    pb.run.step(pbInputs, out);
    preamps.advance(terminals, out + 2);
    y[0] = out[0];
    y[1] = out[1];
}

// Runs the playback side on the heads and the dry signal; keeps the feedback voltage for the
// record side's next sample.
double Core::playback() {
    double y[2];
    stepPlayback(heads, parts.b2, y);
    fb = y[1];
    return y[0] * outNorm / fullScale;
}

double Core::stepBase(double x) {
    if (drumOn)
        drum.read(heads);
    else
        heads[0] = heads[1] = heads[2] = heads[3] = 0;
    const double u[5] = {x * fullScale, parts.b1, parts.b2, parts.b3, fb};
    double y[2];
    rec.run.step(u, y);
    if (drumOn) drum.write(y[0]);
    dry = y[1];
    follow(std::fabs(y[0]));
    return playback();
}

// The record side and the drum at twice the base rate: the input and the feedback voltage are
// doubled in rate, the dry signal and the four heads halved again with the same half-band filter.
double Core::stepOversampled(double x) {
    double a[2], f[2];
    upIn.run(x * fullScale, a[0], a[1]);
    upFb.run(fb, f[0], f[1]);
    double h[2][4] = {};
    double v[2];
    double peak = 0;
    for (int s = 0; s < 2; ++s) {
        if (drumOn) drum.read(h[s]);
        const double u[5] = {a[s], parts.b1, parts.b2, parts.b3, f[s]};
        double y[2];
        rec.run.step(u, y);
        if (drumOn) drum.write(y[0]);
        v[s] = y[1];
        peak = std::fmax(peak, std::fabs(y[0]));
    }
    follow(peak);
    dry = downDry.run(v[0], v[1]);
    for (int k = 0; k < 4; ++k) heads[k] = downHead[k].run(h[0][k], h[1][k]);
    return playback();
}

} // namespace trevak
