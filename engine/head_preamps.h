// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The four head preamplifiers of the playback side, stepped apart from the rest of it.
//
// Each stage is linear and touches the rest of the circuit only at its output node "h"k, so for
// one trapezoidal step it is exactly a Thevenin source there: an open-circuit voltage that is
// linear in the stage's states and its terminal voltage, behind a resistance that depends only on
// the parts and the rate. The rest of the circuit is solved with those four sources in place of
// the stages and gives the four node voltages; each stage's next states then follow from its
// states, its terminal voltage and its node voltage. In exact arithmetic this is the step of the
// whole circuit; it saves the rest's dense step the stages' twenty states (about 60 % of the
// playback side's multiply-adds).
//
// A value type of fixed size: copying it (init's rest point) allocates nothing. compile runs at
// init; sources, advance and rest allocate, lock and throw nothing.

#include "engine/parts.h"

namespace trevak {

struct HeadPreamps {
    static constexpr int kHeads = 4;
    static constexpr int kMaxStates = 8;

    int n = 0;               // states of one stage (all four are alike)
    double sourceOhms = 1.0; // the Thevenin resistance at "h"k
    double open[kMaxStates + 1] = {};             // open-circuit voltage over [x, terminal]
    double next[kMaxStates][kMaxStates + 2] = {}; // next states over [x, terminal, node]
    double x[kMaxStates][kHeads] = {};            // states: x[j][k] is state j of head k

    // Compiles one stage at `rate` and derives the maps above; the states are zeroed. Allocates;
    // throws std::runtime_error when the stage does not compile to a linear system of at most
    // kMaxStates states.
    void compile(const Parts& p, double rate);

    // The open-circuit voltage of each stage for this sample, from its states and the voltage at
    // its terminal "hb"k.
    void sources(const double terminal[kHeads], double out[kHeads]) const;

    // Moves every stage to its next states, given this sample's terminal voltages and the node
    // voltages V("h"k) that the rest of the circuit came to with the sources of this sample.
    void advance(const double terminal[kHeads], const double node[kHeads]);

    // Every stage at rest: its terminal at 0 V and its node held at node[k].
    void rest(const double node[kHeads]);
};

} // namespace trevak
