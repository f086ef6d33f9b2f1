// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A compiled circuit: the discrete-time state-space system that the compiler makes from a netlist
// and the runner steps sample by sample. Trapezoidal companions turn capacitors and windings into
// conductances with history currents x (the states); device port currents i stay unknown.
//
//   w = Sxx x + Sxu u + Sxi i   voltage across each state element (a -> b)
//   p = Spx x + Spu u           port voltages with all device currents zero
//   v = p + K i                 port voltages
//   y = Syx x + Syu u + Syi i   outputs
//
// A value type; all quantities in SI units.

#include "dk/mat.h"

#include <vector>

namespace dk {

struct Sys {
    // Compressed sparse rows. Entries of row k sit at rowStart[k] .. rowStart[k+1]-1 of col and
    // val, in increasing column order; only values that are not exactly 0 are stored (a NaN is).
    // The default is a valid matrix with no rows.
    struct Csr {
        std::vector<int> rowStart{0};
        std::vector<int> col;
        std::vector<double> val;
        int ncols = 0;
        bool dense = false; // apply from `full`, a rows x ncols row-major copy
        std::vector<double> full;

        int rows() const { return static_cast<int>(rowStart.size()) - 1; }

        // Records the column count and chooses sparse or dense application: dense only when
        // allowed, with more than 7 columns and at least 60 % of the entries stored, where a
        // contiguous dot product beats indexed access.
        void fin(int ncols, bool allowDense);

        // The rule fin applies to a matrix of that size with nnz stored entries.
        static bool denseRule(long rows, long cols, long nnz, bool allowDense) {
            return allowDense && cols > 7 && rows >= 1 && 10 * nnz >= 6 * rows * cols;
        }

        // y = M x for every row; y is overwritten. Allocates nothing.
        void apply(const double* x, double* y) const;

        // Appends the entries of one row of a Mat, its columns shifted by `offset`. Call
        // closeRow after the last part of a row.
        void appendRow(const Mat& m, int row, int offset);
        void closeRow() { rowStart.push_back(static_cast<int>(col.size())); }
        void clear();
    };

    int nodes = 0;
    int nStates = 0; // capacitors, then all windings of all coupled sets
    int nPorts = 0;
    int nInputs = 0; // 1 + the largest source input number (0 without sources)
    int nOutputs = 0;
    int nCaps = 0;  // the first nCaps states are capacitors
    double T = 0.0; // sampling period, seconds
    Mat Sxx, Sxu, Sxi, Spx, Spu, K, Syx, Syu, Syi;
    std::vector<double> gc;    // companion conductance 2 C / T of each capacitor
    std::vector<Mat> gam;      // (T / 2) L^-1 of each coupled set
    std::vector<int> cplStart; // first state of each coupled set
    Mat Kt;                    // K transposed: column j of K is row j of Kt
    Csr Cp;                    // nPorts rows over [states, inputs]
    Csr Ck;                    // nPorts rows over [ports]: K
    Csr Cx;                    // nStates rows over [states, inputs, ports]
    Csr Cy;                    // nOutputs rows over [states, inputs, ports]
    bool ready = false;        // the projections have been computed

    // Builds Kt and the four sparse matrices from the projections (sparse form).
    void finish();
};

// One whole step of a system as a single matrix over [x, u, i]: its first nStates rows give the
// next states (the trapezoidal history update folded into the state-voltage rows: capacitor
// x' = -(2 gc w + x), coupled set x' = x + 2 Gamma w), the remaining nOutputs rows the outputs.
// Written into F, which allocates only when it has held fewer entries before.
void stepMatrix(const Sys& s, Mat& F);

} // namespace dk
