// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Writes an RGB24 cairo image surface as a baseline JPEG with libjpeg.

#include <cairo.h>

namespace panelgen {

// quality 1..100; returns false if the file cannot be written.
bool writeJpeg(cairo_surface_t* img, const char* path, int quality);

} // namespace panelgen
