// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Turns a netlist and a sample rate into a compiled system (trapezoidal rule, nodal analysis,
// device ports coupled through K). The compiler caches the inverse of the last nodal matrix and,
// when only resistor values changed, updates it by rank-one corrections instead of inverting
// again. Runs on whichever thread builds circuits; not on the per-sample path (it allocates).

#include "dk/mat.h"
#include "dk/netlist.h"
#include "dk/sys.h"

#include <span>
#include <utility>
#include <vector>

namespace dk {

using NodePairs = std::vector<std::pair<int, int>>;

struct Compiler {
    Net last;           // netlist whose inverse is cached
    Mat inv;            // N = G^-1 of `last`
    double fs = 0.0;    // sample rate of `last`, hertz
    bool valid = false; // last, inv and fs are usable
    int updates = 0;    // incremental compiles since the last full inversion
    int maxUpdates = 16;
    int maxChanged = 12;

    // Compiles `net` at `fs` hertz. The result has `ready` false when the nodal matrix is
    // singular; the cache is then invalidated.
    Sys compile(const Net& net, double fs);

    // True when the two netlists differ at most in resistor values (values compared exactly).
    static bool sameTopo(const Net& a, const Net& b);

    // Recompiles the last compiled netlist with new resistor values, in place and without
    // allocating: ohms[k] is the value of resistor k (raised to 1 milliohm like Net::r), and
    // `sys` must hold a compile of that netlist (the result of the last compile, or a runner's
    // copy of it); its projections are rewritten. The cached inverse follows the rules of
    // compile: rank-one updates where they may be used, otherwise a new inversion of the nodal
    // matrix. The result equals compile's on the same values bit for bit. Returns false, leaving
    // `sys` as it was, when nothing has been compiled, the count differs or the nodal matrix is
    // singular (the cache is then invalid, as after a failed compile).
    bool recompile(std::span<const double> ohms, Sys& sys);

  private:
    bool updateIncrementally(const Net& net, double rate);
    bool applyResistorChange(int index, double newOhms);
    void keepForRecompile(const Sys& sys, const NodePairs& pairs);

    // From the last full compile, for recompile: state pairs and companion conductances.
    NodePairs pairs_;
    std::vector<double> gc_;
    std::vector<Mat> gam_;
    // Scratch kept at its size so that recompile allocates nothing.
    Mat gWork_, invWork_;
    std::vector<double> u_, v_, row_;
    std::vector<int> changed_;
};

// Fills the counts, T, gc, gam and cplStart of `sys`, the node pairs of the state elements
// (capacitors, then windings) and the nodal matrix G (nodes x nodes, ground omitted).
void compileHead(const Net& net, double fs, Sys& sys, NodePairs& pairs, Mat& G);

// Computes the nine projections from N = G^-1, then finishes `sys` and marks it ready.
void compileTail(const Net& net, Sys& sys, const NodePairs& pairs, const Mat& N);

// compileTail writing into the storage `sys` already has (matrices of the right shapes are
// overwritten, not reallocated), with `row` as its scratch vector.
void compileTailWith(const Net& net, Sys& sys, const NodePairs& pairs, const Mat& N,
                     std::vector<double>& row);

// The nodal matrix G of `net` (nodes x nodes, in G's storage) from given capacitor and winding
// companions: the stamping of compileHead.
void stampNodal(const Net& net, const std::vector<double>& gc, const std::vector<Mat>& gam, Mat& G);

} // namespace dk
