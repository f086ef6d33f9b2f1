// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Current laws of the two triode types, as the circuit solver's device function.
// Port 0 is grid to cathode, port 1 is plate to cathode; volts in, amperes out.

#include "dk/dense_product.h"
#include "dk/dev.h"

namespace trevak {

// Device kinds read by devFn.
constexpr int kEcc83 = 0;
constexpr int kEcc82 = 1;

// v[0] = Vgk, v[1] = Vpk. Writes i[0] = grid current, i[1] = plate current (both into the tube at
// grid/plate and out at the cathode) and the row-major Jacobian J[0..3] = dIg/dVgk, dIg/dVpk (0),
// dIp/dVgk, dIp/dVpk. kind 1 selects the ECC82 law, anything else the ECC83 law. Pure and
// thread-safe; runs inside the Newton loop.
void devFn(const dk::Dev& d, const double* v, double* i, double* J);

// devFn for several triodes at once, writing the solver's arrays directly (dk::DevBatchFn).
void devBatch(const dk::Dev* devs, int count, const double* v, double* i, double* jac);

// devBatch four triodes at a time in vector lanes wherever they reach (nearly always), the rest
// one by one; the same bits. Needs AVX (dk::wideSupported()).
void devBatchWide(const dk::Dev* devs, int count, const double* v, double* i, double* jac);

// The batch function for a vector path, chosen once when a stage is loaded.
dk::DevBatchFn devBatchFor(dk::VectorPath path);

// Linearises the ECC83 at plate-cathode voltage va (V) and plate current ia (A): returns the
// grid-cathode voltage of that operating point and sets gm (A/V) and rp (ohm) there.
double smallSignal(double va, double ia, double& gm, double& rp);

} // namespace trevak
