// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A circuit as plain data: named nodes (node 0 is ground, spelled "0") and lists of linear
// elements, nonlinear device ports and outputs. Every two-terminal branch counts its current from
// its first node a to its second node b through the element. Insertion order is kept everywhere:
// it defines the numbering of states, ports and outputs. Nodes come into being by being named.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dk/mat.h"

namespace dk {

struct Net {
    struct R2 {  // resistor (v in ohms) or capacitor (v in farads)
        int a, b;
        double v;
    };
    struct Cpl {  // coupled inductors: winding j runs from w[j].first to w[j].second
        std::vector<std::pair<int, int>> w;
        Mat L;  // k x k inductance matrix in henry (mutual inductances off the diagonal)
    };
    struct Src {  // input number `input` (volts) drives `node` through r ohms, other end grounded
        int node;
        double r;
        int input;
    };
    struct Port {  // a device port: voltage V(a) - V(b), current through the device from a to b
        int a, b;
    };
    struct Out {  // an output: y = V(a) - V(b)
        int a, b;
    };
    struct VC {  // current g * (V(c) - V(d)) through the source from a to b (g in siemens)
        int a, b, c, d;
        double g;
    };

    std::map<std::string, int> names;  // node name -> number 1..nodes (ground not included)
    int nodes = 0;
    std::vector<R2> res;
    std::vector<R2> cap;
    std::vector<Cpl> cpl;
    std::vector<Src> src;
    std::vector<Port> port;
    std::vector<Out> outs;
    std::vector<VC> vc;

    // The number of a node; "0" is ground; an unknown name becomes node nodes + 1.
    int n(const std::string& name);
    // Resistances below 1 milliohm are raised to 1 milliohm (a NaN is stored as it is).
    void r(const std::string& a, const std::string& b, double ohms);
    void c(const std::string& a, const std::string& b, double farads);
    void out(const std::string& a, const std::string& b);

    // The node numbers of a and b, resolved in that order.
    std::pair<int, int> pair(const std::string& a, const std::string& b);
};

} // namespace dk
