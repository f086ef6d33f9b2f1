// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A host calls the plug-in through a C interface (CLAP, LV2): a C++ exception must not unwind
// into the host's frames, which may be C and cannot survive it. Callbacks whose work may throw
// (almost always an allocation that failed) run it inside these and report failure instead.

// The work's result, or `failure` when it throws.
template <class R, class Work>
R orFailure(R failure, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

// For callbacks with no result: work that throws has simply not been done (or not all of it).
template <class Work>
void orNothing(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
    }
}
