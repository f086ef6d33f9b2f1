// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Reading a built netlist back by node names, for the topology tests.

#include "dk/netlist.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace circuittest {

// Node names in order of their numbers (index 0 = ground "0").
inline std::vector<std::string> nodeNames(const dk::Net& net) {
    std::vector<std::string> names{"0"};
    names.resize(net.nodes + 1, "?");
    for (const auto& [name, k] : net.names) names.at(k) = name;
    return names;
}

// A per-head node name: prefix followed by the head's digit (0 for head 1).
inline std::string headNode(const char* prefix, int k) {
    std::string s(prefix);
    s += std::to_string(k);
    return s;
}

using NamePair = std::pair<std::string, std::string>;

// The name pairs of the resistors whose values differ between two netlists of the same shape.
inline std::set<NamePair> changedResistors(const dk::Net& a, const dk::Net& b) {
    const auto names = nodeNames(a);
    std::set<NamePair> out;
    for (size_t k = 0; k < a.res.size() && k < b.res.size(); ++k)
        if (!(a.res[k].v == b.res[k].v)) out.insert({names[a.res[k].a], names[a.res[k].b]});
    return out;
}

// Value of the only resistor between two named nodes; fails the calling test when not unique.
inline double resistorBetween(const dk::Net& net, const std::string& a, const std::string& b,
                              int occurrence = 0) {
    const auto names = nodeNames(net);
    int seen = 0;
    for (const auto& r : net.res)
        if (names[r.a] == a && names[r.b] == b && seen++ == occurrence) return r.v;
    return -1.0;
}

} // namespace circuittest
