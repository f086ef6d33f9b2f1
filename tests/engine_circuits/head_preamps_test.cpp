// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The playback side as the engine steps it (head preamplifiers apart, as Thevenin sources at
// their outputs) against the whole playback netlist compiled in one piece.
#include "dk/compiler.h"
#include "dk/dense_product.h"
#include "dk/runner.h"
#include "dk/solve_mode.h"
#include "engine/circuits.h"
#include "engine/head_preamps.h"
#include "engine/triode.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

dk::Runner runnerFor(const trevak::Built& b, double rate) {
    dk::Runner run;
    run.devs = b.devs;
    run.groupId = b.group;
    run.fn = trevak::devFn;
    run.batch = trevak::devBatch;
    run.tol = run.tolRelaxed = dk::kConvergedTol; // both solved to the end: only rounding differs
    run.set(dk::Compiler().compile(b.net, rate));
    return run;
}

struct Peaks {
    double out = 0, outDiff = 0, fb = 0, fbDiff = 0;
};

// The supply ramped in over 20 ms, then four head tones and a dry tone; both forms from zero.
Peaks compareForms(const trevak::Setting& s, double rate) {
    const trevak::Parts parts;
    trevak::HeadPreamps preamps;
    preamps.compile(parts, rate);
    dk::Runner whole = runnerFor(trevak::buildPb(parts, s), rate);
    dk::Runner behind =
        runnerFor(trevak::buildPbBehindHeads(parts, s, preamps.sourceOhms), rate);
    const double hz[4] = {300, 1100, 2900, 5000};
    Peaks p;
    for (long n = 0; n < static_cast<long>(0.25 * rate); ++n) {
        const double t = n / rate;
        const double b2 = parts.b2 * std::min(1.0, t / 0.02);
        double terminal[4];
        for (int k = 0; k < 4; ++k) terminal[k] = 0.05 * std::sin(2 * M_PI * hz[k] * t);
        const double dry = 0.1 * std::sin(2 * M_PI * 700 * t);

        const double uw[6] = {dry, terminal[0], terminal[1], terminal[2], terminal[3], b2};
        double yw[2];
        whole.step(uw, yw);

        double ub[6] = {dry, 0, 0, 0, 0, b2};
        preamps.sources(terminal, ub + 1);
        double yb[6];
        behind.step(ub, yb);
        preamps.advance(terminal, yb + 2);

        p.out = std::max(p.out, std::fabs(yw[0]));
        p.fb = std::max(p.fb, std::fabs(yw[1]));
        p.outDiff = std::max(p.outDiff, std::fabs(yw[0] - yb[0]));
        p.fbDiff = std::max(p.fbDiff, std::fabs(yw[1] - yb[1]));
    }
    return p;
}

// Echo with the default head, and Swell with every head playing and feeding back (the stages
// then load each other through the buses most).
TEST(HeadPreamps, SteppedApartTheyGiveTheWholeCircuitsOutputs) {
    trevak::Setting swell;
    swell.mode = 2;
    for (int k = 0; k < 4; ++k) swell.play[k] = swell.feed[k] = true;
    for (const trevak::Setting& s : {trevak::Setting{}, swell})
        for (double rate : {44100.0, 96000.0}) {
            const Peaks p = compareForms(s, rate);
            ASSERT_GT(p.out, 0.01);
            ASSERT_GT(p.fb, 0.001);
            EXPECT_LT(p.outDiff, 1e-9 * p.out) << "mode " << s.mode << " at " << rate;
            EXPECT_LT(p.fbDiff, 1e-9 * p.fb) << "mode " << s.mode << " at " << rate;
        }
}

// Both vector paths give the same bits, and a stage at rest stays there.
TEST(HeadPreamps, VectorPathsAgreeAndRestIsAFixedPoint) {
    trevak::HeadPreamps start;
    start.compile(trevak::Parts{}, 48000);
    ASSERT_EQ(start.n, 5);
    for (int j = 0; j < start.n; ++j)
        for (int k = 0; k < 4; ++k) start.x[j][k] = 1e-6 * std::sin(7.0 * j + 3.0 * k + 1.0);
    const dk::VectorPath kept = dk::vectorPath();
    trevak::HeadPreamps runs[2] = {start, start};
    double open[2][4];
    for (int path = 0; path < 2; ++path) {
        dk::setVectorPath(path ? dk::VectorPath::wide : dk::VectorPath::baseline);
        for (int n = 0; n < 200; ++n) {
            double terminal[4], node[4];
            for (int k = 0; k < 4; ++k) {
                terminal[k] = 0.03 * std::sin(0.1 * n + k);
                node[k] = 0.5 * std::cos(0.07 * n * (k + 1));
            }
            runs[path].sources(terminal, open[path]);
            runs[path].advance(terminal, node);
        }
    }
    dk::setVectorPath(kept);
    EXPECT_EQ(std::memcmp(runs[0].x, runs[1].x, sizeof runs[0].x), 0);
    EXPECT_EQ(std::memcmp(open[0], open[1], sizeof open[0]), 0);

    trevak::HeadPreamps still = start;
    const double node[4] = {0.2, -1.5, 0.0, 3.0}, zero[4] = {};
    still.rest(node);
    const trevak::HeadPreamps before = still;
    double scale = 0;
    for (int j = 0; j < still.n; ++j) scale = std::max(scale, std::fabs(before.x[j][3]));
    ASSERT_GT(scale, 0.0);
    for (int n = 0; n < 100; ++n) still.advance(zero, node);
    for (int j = 0; j < still.n; ++j)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(still.x[j][k], before.x[j][k], 1e-12 * scale);
}

} // namespace
