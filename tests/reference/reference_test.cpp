// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The converged model is the reference for every faster solve. Each render of the fixed set runs
// twice, once solving every circuit to 1e-9 V (converged) and once at the shipped tolerances, and
// must keep two promises, with levels in dB relative to digital full scale:
//  - the shipped output is no further from the converged one than the figures stored for the build
//    the reference was taken with (peak and RMS of the difference);
//  - the converged model itself has not moved: at 400 sample positions spread over the render it
//    stays within -110 dB peak of the stored converged samples.
// The figures live in figures/<render>.txt. After a deliberate change of the model, regenerate them
// in a commit of their own:
//   TREVAK_REGENERATE_REFERENCE=1 ctest --test-dir build/release -R Reference
// (the variable is read by this test program only; the plug-in reads no environment).

#include "tests/reference/reference_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using reftest::RenderCase;

constexpr int kProbes = 400;
constexpr double kModelLimitDb = -110;

double dB(double x) {
    return 20 * std::log10(std::max(x, 1e-300));
}

struct Distance {
    double peakDb, rmsDb;
};

Distance distance(const std::vector<float>& a, const std::vector<float>& b) {
    double peak = 0, sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        peak = std::max(peak, std::fabs(d));
        sum += d * d;
    }
    return {dB(peak), dB(std::sqrt(sum / double(a.size())))};
}

// Sample positions spread evenly over the render.
std::vector<double> probes(const std::vector<float>& x) {
    std::vector<double> p(kProbes);
    for (int k = 0; k < kProbes; ++k) p[k] = x[(2 * size_t(k) + 1) * x.size() / (2 * kProbes)];
    return p;
}

struct Figures {
    size_t frames = 0;
    Distance shipped{0, 0};
    std::vector<double> converged; // probes of the converged render
};

std::string pathOf(const RenderCase& c) {
    return std::string(TREVAK_REFERENCE_DIR) + "/" + c.name + ".txt";
}

// Limits are rounded up to 0.01 dB.
double roundUp(double db) {
    return std::ceil(db * 100) / 100;
}

void write(const RenderCase& c, const Figures& f) {
    std::ofstream o(pathOf(c));
    o << "# Reference render " << c.name << ": shipped-vs-converged distance in dB re full scale\n"
      << "# (the limits), then the converged output at " << kProbes << " evenly spaced samples.\n"
      << "frames " << f.frames << "\nshipped_peak_db " << roundUp(f.shipped.peakDb)
      << "\nshipped_rms_db " << roundUp(f.shipped.rmsDb) << "\nconverged";
    char buf[32];
    for (size_t k = 0; k < f.converged.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%.9g", f.converged[k]);
        o << (k % 8 ? " " : "\n") << buf;
    }
    o << "\n";
}

bool read(const RenderCase& c, Figures& f) {
    std::ifstream in(pathOf(c));
    std::string line, key;
    std::stringstream body;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') body << line << '\n';
    body >> key >> f.frames >> key >> f.shipped.peakDb >> key >> f.shipped.rmsDb >> key;
    if (!body || key != "converged") return false;
    double v;
    while (body >> v) f.converged.push_back(v);
    return f.converged.size() == size_t(kProbes);
}

class Reference : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Reference, ShippedSolveKeepsItsDistanceAndTheConvergedModelHolds) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "numeric reference; the optimised build checks it";
#endif
    const RenderCase& c = GetParam();
    const reftest::Rendered converged = reftest::render(c, dk::SolveMode::converged);
    const reftest::Rendered shipped = reftest::render(c, dk::SolveMode::shipped);
    // The reference really is converged: no sample went on before reaching 1e-9 V.
    EXPECT_EQ(converged.missed, 0);

    Figures now;
    now.frames = converged.out.size();
    now.shipped = distance(shipped.out, converged.out);
    now.converged = probes(converged.out);
    std::printf("%s: shipped vs converged %.2f dB peak, %.2f dB RMS\n", c.name.c_str(),
                now.shipped.peakDb, now.shipped.rmsDb);
    if (std::getenv("TREVAK_REGENERATE_REFERENCE")) {
        write(c, now);
        GTEST_SKIP() << "figures regenerated in " << pathOf(c);
    }

    Figures stored;
    ASSERT_TRUE(read(c, stored)) << pathOf(c);
    ASSERT_EQ(now.frames, stored.frames);
    EXPECT_LE(now.shipped.peakDb, stored.shipped.peakDb);
    EXPECT_LE(now.shipped.rmsDb, stored.shipped.rmsDb);
    double moved = 0;
    for (int k = 0; k < kProbes; ++k)
        moved = std::max(moved, std::fabs(now.converged[k] - stored.converged[k]));
    std::printf("%s: converged model moved by %.2f dB peak\n", c.name.c_str(), dB(moved));
    EXPECT_LE(dB(moved), kModelLimitDb);
}

INSTANTIATE_TEST_SUITE_P(Renders, Reference, ::testing::ValuesIn(reftest::renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& i) {
                             return i.param.name;
                         });

} // namespace
