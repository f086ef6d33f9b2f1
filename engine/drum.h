// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The rotating steel-wire drum between the record and playback amplifiers. It stores the record
// head current as magnetisation (record loss, tanh saturation, erase residue, noise), turns it into
// playback voltage with a speed-dependent head filter (which also carries the head winding's
// response at its terminal, when setup is given one) and reads that at four heads placed behind
// the record head, with fractional-sample interpolation, drum eccentricity and an optional worn
// drum (speed wobble and a wobbling head-to-wire spacing).
//
// Units: metres, metres per second, seconds, amperes; head positions in units of headSpacing.
// Single-threaded: owned by the engine and driven from the audio thread; the shell writes
// targetSpeed, wowDepth, wearDepth and headTarget (at activation also headPos) between samples.
// setup allocates; read, write and clear never allocate.

#include "engine/ring_sums.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace trevak {

// The electrical side of a playback head at frequency hz (Hz): the voltage the playback circuit
// receives per volt induced in the head.
using WindingResponse = std::function<std::complex<double>(double hz)>;

// Playback filters on the grid of speeds, kFirEntries of them (see drum_filter.h).
using FirTable = std::vector<std::vector<double>>;

struct Drum {
    double fs = 48000;            // drum sample rate (the record-side rate), Hz
    double speed = 0.457;         // current surface speed
    double circumference = 0.375; // drum circumference
    double headSpacing = 0.034;   // distance of head position 1.0 from the record head
    double spacing = 3.1e-5;      // head-to-wire spacing (playback spacing loss)
    double gap = 5e-6;            // playback head gap length (gap loss)
    double recCutoff = 12000;     // record loss corner at nominal speed, Hz
    double iSat = 1.0;            // saturation current of the recording (calibrated)
    double eraseResidue = 0.0032; // part of the old magnetisation the erase magnet leaves
    double noise = 0;             // peak-to-peak recording noise (calibrated)
    double eccentricity = 0.0005; // relative delay modulation once per revolution
    double playGain = 1.0;        // filtered magnetisation to head voltage (calibrated)
    double readAdvance = 0;       // samples taken off every head's read delay (set by the engine)
    std::vector<float> mag;       // magnetisation ring, size entries
    std::vector<float> play;      // playback-voltage ring the heads read, size entries
    int size = 0;                 // ring length
    int pos = 0;                  // write index, 0 .. size - 1
    double recState = 0;          // record loss filter state
    double recCoef = 0;           // record loss filter coefficient
    double phase = 0;             // drum angle, fraction of a revolution in [0, 1)
    // sin and cos of 2 pi phase, turned on by the angle of one sample (whose sin and cos are kept
    // for the increment they were formed for) and formed afresh once per revolution and whenever
    // phase was set from outside (it then differs from angleAt).
    double angleSin = 0, angleCos = 1, angleAt = 0;
    double turnSin = 0, turnCos = 1, turnFor = 0;
    double revFor = -1; // tRev * fs that revSamples was rounded from
    long revSamples = 0;
    uint32_t rng = 22222;                      // recording noise generator state
    int firLen = 0;                            // playback filter length, 2 firHalf + 1
    int firHalf = 0;                           // playback filter half length = its delay in samples
    std::vector<double> fir;                   // playback filter for the current speed
    std::vector<std::vector<double>> firTable; // playback filters on the speed grid
    double tHead = 0.074;                      // headSpacing / speed, s
    double tRev = 0.82;                        // circumference / speed: revolution time, s
    double headPos[4] = {1, 2, 3, 4};          // current head positions
    double headTarget[4] = {1, 2, 3, 4};       // positions the current ones glide to
    double headGlide = 0;                      // per-sample glide coefficient of the head positions
    double wowDepth = 0;                       // depth of the once-per-revolution speed wobble
    double nominalSpeed = 0.457;               // surface speed at 50 Hz mains and varispeed 1
    double targetSpeed = 0.457;                // speed that speed glides to
    double speedGlide = 0;                     // per-sample glide coefficient of the speed
    double wearDepth = 0;                      // peak extra head-to-wire spacing of a worn drum, m
    int blurLag = 0;                           // look-ahead of the wear blur, samples
    int blurCount = 0;                         // samples of wear blur still to apply
    std::vector<float> playRaw;                // play before the wear blur, size entries
    std::vector<float> wear; // extra spacing recorded with each sample, size entries
    std::vector<std::vector<float>> blurKernels; // one-sided spreading kernels, widest last
    // Playback voltages are formed kFilterBlock samples at a time: the samples written since the
    // last block (from pendingFrom on, pending of them) wait for theirs, and for their wear blur.
    int pendingFrom = 0;
    int pending = 0;
    std::vector<double> blockIn; // a block's filter inputs, firLen - 1 + kFilterBlock entries
    double blockOut[kFilterBlock] = {};
    // read's cache of each head's lag behind the record head as a fraction of a revolution, with
    // the cosine and sine of that angle (NaN: not yet computed).
    double wowLag[4] = {NAN, NAN, NAN, NAN};
    double wowLagCos[4] = {}, wowLagSin[4] = {};

    // Sizes and fills everything for drum rate fs (Hz) and sets the speed for the mains frequency
    // (Hz) and varispeed factor. Leaves head positions, rng, wobble depths and calibration alone.
    // The playback filter includes `winding` (sampled up to the drum's Nyquist frequency), so the
    // heads deliver the voltage at the winding's terminal; without it they deliver the voltage
    // induced in the head.
    void setup(double fs, double mainsHz, double varispeed, const WindingResponse& winding = {});

    // The same with the filter table ready-made by designTable for this rate: engines at one rate
    // can share a single design (it dominates setup's cost).
    void setupWithTable(double fs, double mainsHz, double varispeed, const FirTable& table);

    // The filter table setup makes for drum rate fs, from this drum's nominalSpeed, spacing and
    // gap and the winding. Reads nothing else of the drum. Allocates.
    FirTable designTable(double fs, const WindingResponse& winding) const;

    // Records one sample of record head current (A) at pos and advances pos. Its playback voltage
    // (and the wear blur blurLag samples back) reaches play with the block it belongs to, or at
    // the next flush; the heads read far enough behind pos never to see the difference.
    void write(double current);

    // Forms the playback voltages and wear blur of every sample written so far. read calls it
    // before the speed moves (the filter and the blur width follow the speed).
    void flush();

    // Advances the speed, head and angle glides by one sample and writes the four head voltages to
    // out[0..3]. Called before write in the same sample.
    void read(double* out);
    // The angle's part of read: phase one sample on, angleSin and angleCos with it.
    void advanceAngle();

    // Erases the recording; pos, phase, speeds, glides and parameters stay.
    void clear();

    // Flushes, then sets fir to the playback filter for surface speed v, interpolated between the
    // two neighbouring grid filters (a NaN or too slow v takes the slowest, too fast the fastest).
    void firAt(double v);

  private:
    int wrapIndex(int i) const; // i in -size .. 2 size - 1 into the ring
    void blurAt(int j);
};

} // namespace trevak
