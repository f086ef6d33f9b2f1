// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/compiler.h"

namespace dk {

namespace {

// Exact comparisons throughout: a NaN value never matches, which forces a full compile.
bool sameCounts(const Net& a, const Net& b) {
    // All seven counts must match before any element loop runs, because the later checks index b
    // with a's bounds; this check running first in sameTopo is what keeps those loops inside b's
    // vectors.
    return a.nodes == b.nodes && a.res.size() == b.res.size() && a.cap.size() == b.cap.size() &&
           a.src.size() == b.src.size() && a.port.size() == b.port.size() &&
           a.outs.size() == b.outs.size() && a.vc.size() == b.vc.size() &&
           a.cpl.size() == b.cpl.size();
}

// Only the end nodes of each resistor are compared, not its value, so two nets whose resistors
// differ only in value count as the same topology here.
bool sameResistorNodes(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.res.size(); ++k)
        if (a.res[k].a != b.res[k].a || a.res[k].b != b.res[k].b) return false;
    return true;
}

bool sameCapacitors(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.cap.size(); ++k) {
        const Net::R2 &x = a.cap[k], &y = b.cap[k];
        // Unlike resistors, a capacitor's value must match as well as its nodes.
        if (x.a != y.a || x.b != y.b || !(x.v == y.v)) return false;
    }
    return true;
}

bool sameSources(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.src.size(); ++k) {
        const Net::Src &x = a.src[k], &y = b.src[k];
        // A source matches only when its node, its resistance r and its input number are all
        // equal.
        if (x.node != y.node || !(x.r == y.r) || x.input != y.input) return false;
    }
    return true;
}

bool samePortsAndOutputs(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.port.size(); ++k)
        if (a.port[k].a != b.port[k].a || a.port[k].b != b.port[k].b) return false;
    for (size_t k = 0; k < a.outs.size(); ++k)
        if (a.outs[k].a != b.outs[k].a || a.outs[k].b != b.outs[k].b) return false;
    return true;
}

bool sameTransconductances(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.vc.size(); ++k) {
        const Net::VC &x = a.vc[k], &y = b.vc[k];
        if (x.a != y.a || x.b != y.b || x.c != y.c || x.d != y.d || !(x.g == y.g)) return false;
    }
    return true;
}

bool sameCoupledSets(const Net& a, const Net& b) {
    for (size_t k = 0; k < a.cpl.size(); ++k) {
        const Net::Cpl &x = a.cpl[k], &y = b.cpl[k];
        // The winding count w and the size of L's storage are checked before the element loop,
        // since sameCounts only compares how many coupled sets there are, not their sizes.
        if (x.w != y.w || x.L.a.size() != y.L.a.size()) return false;
        for (size_t e = 0; e < x.L.a.size(); ++e)
            if (!(x.L.a[e] == y.L.a[e])) return false;
    }
    return true;
}

} // namespace

// The && chain stops at the first mismatch, and sameCounts must stay first so that every later
// loop can index b with a's sizes.
bool Compiler::sameTopo(const Net& a, const Net& b) {
    return sameCounts(a, b) && sameResistorNodes(a, b) && sameCapacitors(a, b) &&
           sameSources(a, b) && samePortsAndOutputs(a, b) && sameTransconductances(a, b) &&
           sameCoupledSets(a, b);
}

} // namespace dk
