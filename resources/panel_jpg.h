// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The panel picture, a baseline JPEG of 2850 x 240 pixels, compiled into the library from
// resources/panel.jpg at build time.

#include <cstddef>

extern const unsigned char TREVAKPANEL_JPG[];
extern const std::size_t TREVAKPANEL_JPG_SIZE;
