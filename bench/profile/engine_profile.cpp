// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Instruction-count driver for callgrind: prepares an engine in one of the benchmark loads, runs
// one second in, then steps `seconds` of host samples inside runMeasured, so that
//   valgrind --tool=callgrind --toggle-collect=runMeasured engine_profile tone 48000 1
// counts the steady per-sample cost only (divide by the printed sample count).
//   engine_profile {tone|pluck|worst|sweep} rate seconds

#include "bench/engine_scenarios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[gnu::noinline]] double runMeasured(trevak::Core& core, benchsc::Signal& in, benchsc::Sweep* sweep,
                                     long samples) {
    double acc = 0;
    for (long n = 0; n < samples; ++n) {
        if (sweep) sweep->tick(core);
        acc += trevak::stepAtHostRate(core, in.next());
    }
    return acc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s {tone|pluck|worst|sweep} rate seconds\n", argv[0]);
        return 2;
    }
    const char* names[] = {"tone", "pluck", "worst", "sweep"};
    int which = -1;
    for (int k = 0; k < 4; ++k)
        if (!std::strcmp(argv[1], names[k])) which = k;
    if (which < 0) return 2;
    const auto load = static_cast<benchsc::Load>(which);
    const double rate = std::atof(argv[2]);
    const long samples = std::lround(std::atof(argv[3]) * rate);
    trevak::Core core;
    benchsc::prepare(core, load, rate);
    benchsc::Signal in(load, rate);
    for (long n = 0; n < static_cast<long>(rate); ++n) trevak::stepAtHostRate(core, in.next());
    benchsc::Sweep sweep(rate);
    const double acc =
        runMeasured(core, in, load == benchsc::Load::sweep ? &sweep : nullptr, samples);
    std::printf("%s %g Hz: %ld host samples, checksum %.17g\n", argv[1], rate, samples, acc);
    return 0;
}
