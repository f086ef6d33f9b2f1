// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The echo engine: the record-side circuit, the drum and the playback-side circuit, run one base-
// rate sample at a time. Below a base rate of 88 kHz the record side and the drum run at twice the
// base rate between half-band filters; the playback side always runs at the base rate.
//
// Single-threaded: init allocates and runs on the activation thread; apply runs on the audio thread
// at control rate and, once init has run, allocates nothing; step allocates, locks and throws
// nothing. The shell reads and
// writes the public scalars between samples.

#include "engine/drum.h"
#include "engine/halfband.h"
#include "engine/head_preamps.h"
#include "engine/net1.h"
#include "engine/parts.h"
#include "engine/setting.h"

#include <vector>

namespace trevak {

struct SettledPoint;

// The states of a runner that carry from sample to sample.
struct RunnerState {
    std::vector<double> x, v, vPrev, vPrev2, vPrev3, i, jac;
    void capture(const dk::Runner& r);
    void restoreInto(dk::Runner& r) const; // allocates nothing
};

class Core {
  public:
    int osFactor = 2; // 2 while the record side and drum run at twice the base rate
    int latency = 3;  // host samples the shell reports
    int decim = 1;    // host rate / base rate: 1, 2 or 4
    Down2 decA, decB; // host-rate decimators, first and second stage (used by the shell)
    Up2 intA, intB;   // host-rate interpolators, first and second stage
    int decPos = 0;   // index into decIn / decOut
    double decIn[4] = {}, decOut[4] = {};
    double pbRate = 48000;  // base rate: the playback side, Hz
    double recRate = 96000; // record side and drum: osFactor x pbRate, Hz
    double fullScale = 0.2; // volts at digital full scale
    double outNorm = 1.0;   // output normalisation found by calibration
    double mainsHz = 50;    // mains frequency as last applied
    double varispeed = 1.0; // speed factor as last applied, 0.25..2
    Parts parts;
    Setting setting;     // the setting last applied
    Net1 rec;            // record side
    Net1 pb;             // playback side behind the head preamplifiers
    HeadPreamps preamps; // the head preamplifiers, stepped apart from pb
    Drum drum;
    double heads[4] = {};    // head signals at the base rate (playback inputs 1..4)
    double fb = 0;           // feedback voltage: playback output 1 of the previous step
    double dry = 0;          // dry signal at the base rate (playback input 0)
    double pbInputs[6] = {}; // pb's inputs in its last step
    Up2 upIn;                // input signal to the record rate
    Up2 upFb;                // feedback voltage to the record rate
    Down2 downDry;           // dry signal back to the base rate
    Down2 downHead[4];       // head signals back to the base rate
    bool drumOn = true;      // false only during the first part of init
    double eye = 0;          // recording level follower, in units of iSat
    // Follower coefficients; defined from construction because init's run-in steps the engine
    // before calibration sets them.
    double eyeAttack = 0;
    double eyeRelease = 0;

    // Brings both circuits in line with s; the solver states carry over. A Setting changes only
    // resistor values, so a compiled stage takes them in place (rank-one updates of the cached
    // inverse, or a new inversion when many contacts change) without allocating. A stage not yet
    // compiled, or one whose new nodal matrix is singular, is rebuilt and compiled afresh, which
    // allocates; exceptions from allocation propagate.
    void apply(const Setting& s);

    // One input sample on the digital scale (full scale 1.0) to one output sample on the same
    // scale, before the shell's output gain.
    double step(double x);

    // Prepares a freshly constructed engine for a host rate: rates, drum, both circuits warmed up
    // to their operating point, calibration. Allocates; exceptions propagate. The warm-up and the
    // drum's filter design are shared with later inits in the process (init_cache.h), which
    // therefore cost a fraction of the first; the result is the same bit for bit.
    void init(double hostRate, const Setting& s, double mainsHz, double levelVolts,
              double varispeed);

    // Returns every circuit and filter state to where init left it and erases the drum: the way
    // back after a state has blown up (for instance under input far beyond any real level).
    // Audio thread; copies into storage sized by init, allocates nothing.
    void recover();

  private:
    double stepBase(double x);
    double stepOversampled(double x);
    double playback();
    void stepPlayback(const double terminals[4], double b2, double y[2]);
    void follow(double current);
    void warmUp();
    SettledPoint settle(const Setting& nominal);
    void calibrate();
    void keepRestPoint();

    // Solver and filter states at the end of init, for recover().
    struct RestPoint {
        RunnerState rec, pb;
        HeadPreamps preamps;
        HBState upIn, upFb, downDry, downHead[4], decA, decB, intA, intB;
        double fb = 0, dry = 0;
    };
    RestPoint rest_;
};

} // namespace trevak
