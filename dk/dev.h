// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A nonlinear device as the runtime solver sees it: a run of consecutive netlist ports and a law
// (the device function) that maps its port voltages to port currents and their Jacobian.

namespace dk {

struct Dev {
    int kind = 0;  // which law to apply; read only by the device function
    int port0 = 0; // index of the device's first port in the netlist's port list
    int nport = 0; // number of ports, 1..4
};

// v: the nport port voltages (read only); i: the nport port currents to write, each flowing
// through the device from the port's first node to its second; J: a 16-value buffer that receives
// the nport x nport Jacobian row-major, J[r * nport + c] = di[r]/dv[c]. Every entry of i and of
// that part of J is written on every call; the function keeps no state and depends only on d and v.
using DevFn = void (*)(const Dev& d, const double* v, double* i, double* J);

// The same law for `count` devices in one call, straight into the solver's arrays: for device d,
// i[d.port0 + r] and jac[(d.port0 + r) * 16 + c] for r, c < d.nport, indexed by netlist port.
// Must give exactly the DevFn's values; it saves the call and the copy per device.
using DevBatchFn = void (*)(const Dev* devs, int count, const double* v, double* i, double* jac);

} // namespace dk
