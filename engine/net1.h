#pragma once
// One circuit stage of the engine: the netlist it last compiled, its runtime solver, its compiler
// (which caches the factorisation for value-only recompiles) and the builder result it came from.
// A value type: copying a stage copies its whole state.

#include "dk/compiler.h"
#include "dk/netlist.h"
#include "dk/runner.h"
#include "engine/built.h"

namespace trevak {

struct Net1 {
    dk::Net net;
    dk::Runner run;
    dk::Compiler comp;
    Built built;
};

} // namespace trevak
