// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Runs a compiled system sample by sample. Each step predicts the device port voltages (a cubic
// through the last four solutions, or the last one after a sample that needed many Newton
// steps), solves the port equations v = p + K i(v) by Newton's method group by group (then all
// devices at once, then with a damped line search from the previous sample's solution), and
// finally produces the outputs and advances the trapezoidal history states. Circuits with few
// device ports skip the group stage and solve all devices together at once. A Newton step may reuse
// the last factorisation of its group's matrix while such steps still converge (a chord step); the
// first step that leaves its group unconverged makes the next one refactor. When even the last
// sample's factors no longer converge (the signal moves the Jacobians faster than chord steps
// follow), the next sample factors at its first step instead of spending a device evaluation to
// find out. A last step a little longer than the tolerance need not be checked by evaluating the
// devices again: the currents follow it along the Jacobians, and the sample ends when the residual
// they give is below the limit.
//
// Contract: the owner assigns devs, fn and groupId, then calls set after every compile (set
// allocates) and step once per sample (step allocates, locks and throws nothing). Not safe for
// concurrent use. Members are public so that the owner can read and preset the state (x, v,
// vPrev, vPrev2, vPrev3, i, jac) between samples. A copy continues independently from the same
// state.

#include "dk/dense_product.h"
#include "dk/dev.h"
#include "dk/kernels.h"
#include "dk/solve_mode.h"
#include "dk/sys.h"

#include <vector>

namespace dk {

struct Runner {
    struct Blk {
        int port0 = 0;
        int nport = 0;
    };

    Sys sys;
    std::vector<double> x;   // history currents of capacitors and windings (states), amperes
    std::vector<double> v;   // port voltages, the Newton unknowns, volts
    std::vector<double> i;   // port currents for v, amperes
    std::vector<double> p;   // port voltages with zero device currents, zero-padded
    std::vector<double> jac; // row k (16 slots): di_k/dv over the ports of k's device
    std::vector<double> A;   // group matrix scratch, nPorts^2
    std::vector<double> dx, r, iOld, vBase; // Newton step, residual, old currents, line base
    std::vector<double> q;                  // p + K i as device currents change, zero-padded
    std::vector<double> Ki;                 // K i
    std::vector<double> vPrev;              // accepted port voltages of the previous sample,
    std::vector<double> vPrev2, vPrev3;     // of the one before and of the one before that
    std::vector<double> z; // [x, u, i, zeros to a multiple of four], the operand of the products
    bool rescue = false;   // line search on (last fallback stage only)
    std::vector<Dev> devs;
    DevFn fn = nullptr;
    DevBatchFn batch = nullptr; // optional: evaluates every device at once in place of fn
    std::vector<int> groupId;   // solve group of each device; missing entries mean 0
    std::vector<std::vector<int>> devsOf, portsOf; // per group slot; slot nGroups = all
    std::vector<std::vector<Blk>> blocks;
    int nGroups = 0;
    int sweepIdx = 0; // current sweep of the separate-groups stage (0 otherwise)

    int maxIter = 12;         // Newton iterations per solveGroup call
    int maxSweeps = 6;        // sweeps over the separate groups
    int maxAll = 4;           // calls on the all-devices group
    double tol = 1e-5;        // convergence limit of the largest port residual, volts
    double tolRelaxed = 1e-4; // limit from the second sweep on, volts
    double maxStep = 30.0;    // largest Newton step on any port voltage, volts
    // A Newton step no longer than linearReach times the present tolerance on every port may end
    // the sample without evaluating the devices at its result: the currents follow the step along
    // the Jacobians, and the residual that gives must be below the tolerance. What that neglects
    // grows with the square of the step, so over such a step it stays far below the tolerance.
    // 0 always evaluates (the converged mode does).
    double linearReach = 100;
    bool allowDense = true; // let set switch well-filled sparse matrices to dense form
    // Circuits with at most this many device ports solve all their devices as one Newton system
    // from the start (the separate-groups stage is skipped): one joint step converges
    // quadratically where sweeps over coupled groups converge only linearly, and at this size its
    // matrix costs little more than the groups' together.
    int jointPorts = 8;
    long missed = 0; // samples that went on without reaching tol (diagnostic)

    // Default settings; in the converged solve mode both tolerances are kConvergedTol.
    Runner();

    // Loads a compiled system. States x survive when their count is unchanged, v and i when the
    // port count is, so a recompile after a control change continues smoothly. A system that
    // failed to compile (ready false) is given empty, well-formed matrices; stepping it outputs
    // zeros.
    void set(const Sys& s);

    // After the owner's compiler rewrote `sys` in place with new values (Compiler::recompile; same
    // shapes, ready): rederives what set() derives from it and drops the kept factorisations,
    // leaving the state as set() leaves it. Unlike set(), allocates nothing.
    void refresh();

    // One sample: u holds nInputs values, y receives nOutputs values.
    void step(const double* u, double* y);

    // Newton iteration on group slot g. Returns the largest port residual of the group found on
    // entry, or a residual of at least 1e30 (or NaN) that stopped it.
    double solveGroup(int g);

    // A = I - K_g J_g (row-major, size of the group): the Jacobian of v - p - K i(v) with
    // respect to the group's own port voltages, other groups' ports held fixed.
    void buildA(int g, double* A) const;

  private:
    // A group slot flattened for the Newton loop by set(): its port numbers (slotPorts_ from
    // `ports`) and the rows and columns of K at those ports (slotK_ from `k`, n x n row-major).
    struct Slot {
        int n = 0;
        int ports = 0;
        int k = 0;
        bool everyPort = false; // holds every port in port order
        bool pairs = false;     // holds two-port devices only
        LuKernels lu{};         // for its size
    };
    std::vector<Slot> slot_;
    std::vector<int> slotPorts_;
    std::vector<double> slotK_;
    // The last factorisation of each slot's matrix (laid out like slotK_, row exchanges like
    // slotPorts_), kept across iterations and samples while its steps still converge.
    std::vector<double> slotLu_;
    std::vector<int> slotPiv_;
    std::vector<char> slotLuOk_;
    // Newton steps taken in this sample and in the last one; the prediction extrapolates only
    // after a sample that needed at most kSmoothIters.
    static constexpr int kSmoothIters = 2;
    int stepIters_ = 0;
    bool reachedLimit_ = false; // the last solveGroup call stopped below its limit
    int lastIters_ = 0;
    long sampleNo_ = 0;
    std::vector<long> slotLuSample_; // sampleNo_ when each slot was last factored
    bool chordMissed_ = false;       // steps on the last sample's factors left a group unconverged
    bool freshStart_ = false;        // so this sample factors at its first step

    // [next states; outputs] from [x, u, i] in one product (stepMatrix). Built by set().
    // Dense in next_, or in nextSparse_ when too few of its entries are nonzero (then
    // nextSparse_ has its rows, else none).
    Mat next_;
    Sys::Csr nextSparse_;
    std::vector<double> nextOut_;
    // The dense products of a step in column-major form (columnProduct), rows padded with zeros
    // to a multiple of four. At the start one product over [x, u] gives p (pRows_ rows, when Cp
    // is dense) and the [x, u] part of [next states; outputs] (nextRows_ rows, when next_ is
    // dense) into startOut_; at the end the port currents' columns (endCols_) are added to the
    // latter. kCols_ holds K (kRows_ rows, when Ck is dense or small) for q = p + K i.
    std::vector<double> startCols_, endCols_, startOut_, kCols_;
    int pRows_ = 0, nextRows_ = 0, kRows_ = 0;
    ColumnKernel startProduct_ = nullptr, endProduct_ = nullptr, kProduct_ = nullptr;

    void buildGroups();
    void flattenGroups();
    void buildNext();
    void buildColumns();
    void predict(bool smooth);
    void shapeUnready();
    void evalDevice(const Dev& d);
    void evalAllDevices();
    void evalGroup(int g);
    void refreshQ();
    bool acceptLinearised(int g, double limit);
    void movePairsLinearised(int n);
    bool solveSeparateGroups();
    bool solveAllDevices();
    void rescueSample();
    void lineSearch(int g, double scale, double R);
    double groupResidual(int g);
    bool factor(int g);
    void buildPairs(int g, double* A) const;
};

} // namespace dk
