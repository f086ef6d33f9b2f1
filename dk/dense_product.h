// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Dense matrix-vector products, where the runner spends most of a sample: y = M x for a row-major
// M (the sparse matrices' dense form) and for a column-major one (the runner's step products).
//
// Row-major: every row is summed in four partial sums over blocks of four columns, combined as
// (s0 + s1) + (s2 + s3), followed by the remaining columns in order. Rows are taken four at a time
// so that each block of x is loaded once for four rows. Column-major: the rows sit side by side in
// vectors, each summed in column order. Two implementations of each give the same bits:
// the baseline one (two doubles per vector, every x86-64) and a wide one (four doubles per vector,
// AVX), taken when the processor and the operating system support it. Neither fuses a multiply
// and an add, which would round differently on different machines.

namespace dk {

enum class VectorPath { baseline, wide };

// rows x cols matrix M (row stride cols), x of cols values, y of rows values (overwritten).
void denseProduct(const double* M, int rows, int cols, const double* x, double* y);

// y = M x, or y = base + M x, for a column-major M: column j starts at M + j * ld, and ld, the
// number of rows, is a multiple of four (y and base have ld entries; base may be y). Each y[k] is
// summed column after column in order, starting from 0 or from base[k]: a chain of additions per
// row, but rows side by side in vectors, with no sums to combine at the end. Same bits on both
// paths.
void columnProduct(const double* M, int ld, int cols, const double* x, const double* base,
                   double* y);

// columnProduct for one ld, chosen once on the path in force: a caller that repeats products of a
// fixed shape keeps it and skips the choice of path and pass sizes on every call.
using ColumnKernel = void (*)(const double* M, int ld, int cols, const double* x,
                              const double* base, double* y);
ColumnKernel columnKernelFor(int ld);

// y[k] -= f * x[k] for k < n: the row operation of an elimination, on the same vector path.
// Element by element, so both paths give the same bits.
void subtractScaled(double* y, const double* x, double f, int n);

// Whether this machine can run the wide path.
bool wideSupported();

// The path denseProduct takes: wide where supported unless a test chose otherwise. Choosing wide
// on a machine without it keeps the baseline. Process-wide; meant for tests and benchmarks.
// Kernels chosen before (columnKernelFor, luKernelsFor) keep their path.
VectorPath vectorPath();
void setVectorPath(VectorPath path);

namespace detail {
void denseProductBaseline(const double* M, int rows, int cols, const double* x, double* y);
void denseProductWide(const double* M, int rows, int cols, const double* x, double* y);
void columnProductBaseline(const double* M, int ld, int cols, const double* x, const double* base,
                           double* y);
void columnProductWide(const double* M, int ld, int cols, const double* x, const double* base,
                       double* y);
void subtractScaledBaseline(double* y, const double* x, double f, int n);
void subtractScaledWide(double* y, const double* x, double f, int n);
} // namespace detail

} // namespace dk
