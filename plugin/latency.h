// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once

struct Plugin;

// Latency in host samples: the engine's while one exists, else what an engine at a common host
// rate (below 88 kHz, oversampled by two) would report.
unsigned currentLatency(const Plugin& pl);
