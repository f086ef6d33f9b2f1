// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/netlist.h"

namespace dk {

int Net::n(const std::string& name) {
    if (name == "0") return 0;
    auto [it, inserted] = names.try_emplace(name, nodes + 1);
    if (inserted) ++nodes;
    return it->second;
}

// Two separate statements: the order in which function arguments are evaluated is unspecified,
// and new nodes must be numbered first argument first.
std::pair<int, int> Net::pair(const std::string& a, const std::string& b) {
    const int na = n(a);
    const int nb = n(b);
    return {na, nb};
}

void Net::r(const std::string& a, const std::string& b, double ohms) {
    const auto [na, nb] = pair(a, b);
    res.push_back({na, nb, ohms < 0.001 ? 0.001 : ohms});
}

void Net::c(const std::string& a, const std::string& b, double farads) {
    const auto [na, nb] = pair(a, b);
    cap.push_back({na, nb, farads});
}

void Net::out(const std::string& a, const std::string& b) {
    const auto [na, nb] = pair(a, b);
    outs.push_back({na, nb});
}

} // namespace dk
