// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/engine_circuits/settle.h"

#include "dk/analysis.h"
#include "dk/compiler.h"
#include "engine/triode.h"

#include <algorithm>

namespace circuittest {

namespace {
constexpr double kRate = 8000.0;
constexpr int kSteps = 32000; // 4 s
constexpr int kRamp = 1600;   // 0.2 s
} // namespace

Settled settle(const trevak::Built& b, const std::vector<double>& inputs) {
    Settled s;
    dk::Compiler comp;
    const dk::Sys sys = comp.compile(b.net, kRate);
    s.run.devs = b.devs;
    s.run.fn = trevak::devFn;
    s.run.groupId = b.group;
    s.run.set(sys);
    s.u.assign(inputs.size(), 0.0);
    std::vector<double> y(sys.nOutputs);
    for (int n = 0; n < kSteps; ++n) {
        // The ramp factor climbs from 0 to 1 over the first 1600 steps: at n = 800 each input is
        // at half its value, and from n = 1600 on the inputs stay at full value for the remaining
        // 30400 steps (3.8 s).
        const double a = std::min(1.0, static_cast<double>(n) / kRamp);
        for (size_t m = 0; m < inputs.size(); ++m) s.u[m] = a * inputs[m];
        s.run.step(s.u.data(), y.data());
    }
    // The node voltages are formed from the runner's final state x, the last inputs u and the
    // device currents i, so they describe the same step the runner ended on.
    s.volts = dk::nodeVoltages(b.net, kRate, s.run.x, s.u, s.run.i);
    return s;
}

double volts(const trevak::Built& b, const Settled& s, const std::string& node) {
    return s.volts.at(b.net.names.at(node));
}

std::complex<double> transfer(const trevak::Built& b, const Settled& s, int input,
                              const std::string& node, double hz) {
    std::vector<std::vector<double>> J;
    std::vector<std::pair<int, int>> blocks;
    for (const dk::Dev& d : b.devs) {
        // Each device gets its own nport by nport block out of jac. Rows are ports, each 16
        // entries wide, and columns are local to the device. For port0 = 2 and nport = 2, the
        // block is jac[32], jac[33], jac[48] and jac[49].
        std::vector<double> m(d.nport * d.nport);
        for (int r = 0; r < d.nport; ++r)
            for (int c = 0; c < d.nport; ++c)
                m[r * d.nport + c] = s.run.jac[(d.port0 + r) * 16 + c];
        J.push_back(m);
        blocks.push_back({d.port0, d.nport});
    }
    // names.at throws std::out_of_range for a node name the net does not have.
    return dk::acResponse(b.net, J, blocks, hz, input, b.net.names.at(node), 0);
}

} // namespace circuittest
