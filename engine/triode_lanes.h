// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Four triodes side by side in four-double vectors (AVX): the grid law and the ECC83 plate law for
// all four at once through the same table cells, the ECC82 plate law one device at a time. Every
// lane performs exactly the operations of the single-device laws, so the bits are the same.

#include "dk/dev.h"

namespace trevak {

// Evaluates devs[0..3] (two-port triodes at their port0) as devBatch does and returns true, or
// returns false, having written nothing that counts, when a device sits outside the region the
// lanes cover: a grid beyond its table (Vgk above 3.5 V) or an ECC83 plate beyond its table or
// at 38 V or less while conducting. Needs AVX (dk::wideSupported()).
bool fourTriodesWide(const dk::Dev* devs, const double* v, double* i, double* jac);

} // namespace trevak
