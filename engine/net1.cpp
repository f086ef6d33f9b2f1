// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/net1.h"

#include <utility>
#include <vector>

#include "dk/analysis.h"

namespace trevak {

void Net1::fresh() {
    // Assigning default objects discards the runner's state and the compiler's cached
    // factorisation.
    run = dk::Runner();
    comp = dk::Compiler();
}

std::complex<double> Net1::response(int input, const std::string& node, double hz) const {
    return linearResponse(net, run, input, node, hz);
}

std::complex<double> linearResponse(const dk::Net& net, const dk::Runner& run, int input,
                                    const std::string& node, double hz) {
    const int target = net.names.at(node);
    std::vector<std::vector<double>> J;
    std::vector<std::pair<int, int>> blocks;
    // Each device's Jacobian block is copied out of run.jac. Its rows are 16 wide and indexed by
    // port, so entry (s, t) sits at (port0 + s) * 16 + t.
    for (const dk::Dev& d : run.devs) {
        std::vector<double> block(static_cast<size_t>(d.nport) * d.nport);
        for (int s = 0; s < d.nport; ++s)
            for (int t = 0; t < d.nport; ++t)
                block[s * d.nport + t] = run.jac[static_cast<size_t>(d.port0 + s) * 16 + t];
        J.push_back(std::move(block));
        // Each block is paired with its first port and size, so acResponse can place it at the
        // device's ports in net.
        blocks.emplace_back(d.port0, d.nport);
    }
    return dk::acResponse(net, J, blocks, hz, input, target, 0);
}

} // namespace trevak
