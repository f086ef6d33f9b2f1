// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Runtime solver: grouping, the Newton step and its limits, the fallback stages, state across
// recompiles, copies, and agreement with independent solutions (closed forms, bisection, finite
// differences).

#include "dk/runner.h"
#include "tests/dk/circuits.h"
#include "tests/dk/devices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace dktest;

constexpr double kFs = 48000.0;

TEST(Runner, WithoutDevicesIsTheLinearSystem) {
    dk::Runner run = makeRunner(rcLowPass(), kFs);
    EXPECT_EQ(run.nGroups, 0);
    ASSERT_EQ(run.portsOf.size(), 1u);
    const int calls = deviceCalls;
    std::vector<double> u(200), y(200);
    for (size_t n = 0; n < u.size(); ++n) {
        u[n] = n < 10 ? 0.0 : std::sin(0.05 * n) + 0.5;
        run.step(&u[n], &y[n]);
    }
    EXPECT_EQ(deviceCalls, calls);
    const std::vector<double> ref = bilinearLowPass(u, kRcTau, 1.0 / kFs);
    for (size_t n = 0; n < u.size(); ++n) EXPECT_NEAR(y[n], ref[n], 1e-14) << n;
}

TEST(Runner, SingleWindingStepFollowsBilinearInductor) {
    // 2.5 kohm source resistance into a 2.5 H winding to ground: V(l) / U = s L / (R + s L).
    // Bilinear with k = 2 L / T: y[n] = (k (u[n] - u[n-1]) - (R - k) y[n-1]) / (R + k).
    dk::Net net = dktest::singleWinding();
    net.out("l", "0");
    dk::Runner run = makeRunner(net, kFs);
    const double R = 2500.0, k = 2.0 * 2.5 * kFs;
    double uPrev = 0.0, yRef = 0.0;
    for (int n = 0; n < 500; ++n) {
        const double u = n < 5 ? 0.0 : 1.0 + 0.3 * std::sin(0.07 * n);
        double y = 0.0;
        run.step(&u, &y);
        yRef = (k * (u - uPrev) - (R - k) * yRef) / (R + k);
        uPrev = u;
        ASSERT_NEAR(y, yRef, 1e-13) << n;
    }
}

TEST(Runner, GroupSlots) {
    dk::Net net = clipperStage();
    net.port.push_back({net.n("x"), 0}); // port 3 for a fourth device
    const dk::Sys sys = dk::Compiler().compile(net, kFs);
    struct Case {
        std::vector<dk::Dev> devs;
        std::vector<int> groups;
        int nGroups;
        std::vector<std::vector<int>> portsOf;
    };
    const dk::Dev pair{kDiodePair, 0, 1}, two{kTwoPort, 1, 2}, open{kOpen, 3, 1};
    const Case cases[] = {
        {{pair}, {0}, 1, {{0}, {0}}},
        {{pair, two}, {0, 2}, 3, {{0}, {}, {1, 2}, {0, 1, 2}}},
        {{pair, two}, {}, 1, {{0, 1, 2}, {0, 1, 2}}}, // missing entries mean 0
        {{pair, two, open}, {1}, 2, {{1, 2, 3}, {0}, {0, 1, 2, 3}}},
        {{}, {}, 0, {{}}},
    };
    for (const Case& c : cases) {
        dk::Runner run;
        run.devs = c.devs;
        run.fn = devices;
        run.groupId = c.groups;
        run.set(sys);
        EXPECT_EQ(run.nGroups, c.nGroups);
        EXPECT_EQ(run.portsOf, c.portsOf);
        ASSERT_EQ(run.blocks.size(), c.portsOf.size());
        ASSERT_EQ(run.devsOf.size(), c.portsOf.size());
        const auto& all = run.blocks.back();
        ASSERT_EQ(all.size(), c.devs.size());
        for (size_t d = 0; d < c.devs.size(); ++d) {
            EXPECT_EQ(all[d].port0, c.devs[d].port0);
            EXPECT_EQ(all[d].nport, c.devs[d].nport);
            EXPECT_EQ(run.devsOf.back()[d], static_cast<int>(d));
        }
    }
}

// One or two ports on nodes with 1 kohm to ground and devices that pass no current, so the
// group matrix is the identity and a Newton step is q - v exactly.
dk::Runner openPorts(int n) {
    dk::Net net;
    std::vector<dk::Dev> devs;
    for (int k = 0; k < n; ++k) {
        const std::string name(1, static_cast<char>('a' + k));
        net.r(name, "0", 1e3);
        net.port.push_back({net.n(name), 0});
        devs.push_back({kOpen, k, 1});
    }
    return makeRunner(net, kFs, devs, devices, std::vector<int>(n, 0));
}

TEST(Runner, NewtonStepIsLimited) {
    struct Case {
        std::vector<double> q;
        bool rescue;
        std::vector<double> v;
    };
    const Case cases[] = {
        {{100.0}, false, {30.0}},
        {{-100.0, 50.0}, false, {-30.0, 15.0}},           // scaled as a whole, direction kept
        {{100.0}, true, {10.0}},                          // rescue steps: at most 10 V
        {{5.0, -2.0}, false, {5.0, -2.0}},                // below the limit: the full step
        {{10.0, -20.0, 100.0}, false, {3.0, -6.0, 30.0}}, // the largest in the last of three
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.q.size());
        dk::Runner run = openPorts(n);
        run.q = c.q;
        run.maxIter = 1;
        run.rescue = c.rescue;
        if (c.rescue) run.maxStep = 10.0;
        const double entry = run.solveGroup(0);
        double expectEntry = 0.0;
        for (double e : c.q) expectEntry = std::fmax(expectEntry, std::fabs(e));
        EXPECT_EQ(entry, expectEntry);
        for (int k = 0; k < n; ++k) EXPECT_DOUBLE_EQ(run.v[k], c.v[k]);
    }
}

TEST(Runner, ConvergedGroupReturnsEntryResidualWithoutDeviceCalls) {
    dk::Runner run = openPorts(2);
    run.q = {1.0, 2.0};
    run.v = {1.0 + 4e-6, 2.0 - 6e-6};
    const int calls = deviceCalls;
    EXPECT_EQ(run.solveGroup(0), std::fabs((2.0 - 6e-6) - 2.0));
    EXPECT_EQ(deviceCalls, calls);
    EXPECT_EQ(run.v[1], 2.0 - 6e-6);
}

// A NaN residual at any port stops the group at once and is what it reports.
TEST(Runner, NanResidualStopsTheGroup) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int n = 1; n <= 3; ++n)
        for (int at = 0; at < n; ++at) {
            dk::Runner run = openPorts(n);
            run.q.assign(static_cast<size_t>(n), 1e-3);
            run.q[static_cast<size_t>(at)] = nan;
            const int calls = deviceCalls;
            EXPECT_TRUE(std::isnan(run.solveGroup(0))) << n << " ports, NaN at " << at;
            EXPECT_EQ(deviceCalls, calls);
        }
}

// A junction diode fed from u through r, solved by bisection on v + r i(v) = u.
double diodeBisection(double u, double r) {
    double lo = -20.0, hi = 20.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        const double f = mid + r * kIsT * (kJunction.f(mid) - 1.0) - u;
        (f > 0 ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

dk::Net diodeCircuit() {
    dk::Net net;
    net.src.push_back({net.n("d"), 1e3, 0});
    net.port.push_back({net.n("d"), 0});
    net.out("d", "0");
    return net;
}

// The solve stops once the port residual v - p - K i is below tol (1e-5 V; a circuit this small
// solves all its devices together, so the relaxed limit of the group sweeps does not apply). The
// output V(d) = u - r i carries that residual; the port voltage itself is closer by the factor
// 1 + r di/dv (about 100 when the diode conducts, about 1 when it does not).
TEST(Runner, DiodeOperatingPointMatchesBisection) {
    dk::Runner run = makeRunner(diodeCircuit(), kFs, {{kJunctionDiode, 0, 1}}, devices);
    for (double u : {5.0, 0.2, -3.0, 12.0}) {
        double y = 0.0;
        for (int n = 0; n < 3; ++n) run.step(&u, &y);
        const double vd = diodeBisection(u, 1e3);
        const double g = kIsT * kJunction.df(vd);
        EXPECT_NEAR(run.v[0], vd, run.tol / (1 + 1e3 * g) + 1e-12) << u;
        EXPECT_NEAR(y, vd, 2 * run.tol) << u;
    }
}

// In the converged solve mode a runner carries 1e-9 V as both tolerances from construction on, so
// the port voltage and the output both land within about a nanovolt of the bisected solution.
TEST(Runner, ConvergedModeSolvesToANanovolt) {
    dk::setSolveMode(dk::SolveMode::converged);
    dk::Runner run = makeRunner(diodeCircuit(), kFs, {{kJunctionDiode, 0, 1}}, devices);
    dk::setSolveMode(dk::SolveMode::shipped);
    EXPECT_EQ(run.tol, 1e-9);
    EXPECT_EQ(run.tolRelaxed, 1e-9);
    EXPECT_EQ(dk::Runner().tol, 1e-5); // runners made afterwards are shipped ones again
    for (double u : {5.0, 0.2, -3.0, 12.0}) {
        double y = 0.0;
        for (int n = 0; n < 3; ++n) run.step(&u, &y);
        const double vd = diodeBisection(u, 1e3);
        EXPECT_NEAR(run.v[0], vd, 1e-9) << u;
        EXPECT_NEAR(y, vd, 2e-9) << u;
    }
    EXPECT_EQ(run.missed, 0);
}

TEST(Runner, RescueStageSolvesWhatTheFirstStagesCannot) {
    // One iteration per call, one sweep, one all-devices call: from 0 V the diode's operating
    // point (about 0.7 V at 4.3 mA) is out of reach, only the rescue stage gets there.
    dk::Runner run = makeRunner(diodeCircuit(), kFs, {{kJunctionDiode, 0, 1}}, devices);
    run.maxIter = 1;
    run.maxSweeps = 1;
    run.maxAll = 1;
    const double u = 5.0;
    double y = 0.0;
    const int calls = deviceCalls;
    run.step(&u, &y);
    EXPECT_GT(deviceCalls - calls, 6); // more than the first two stages' few evaluations
    EXPECT_NEAR(run.v[0], diodeBisection(u, 1e3), 2e-7); // rescue stops below tol = 1e-5 V
    EXPECT_NEAR(y, diodeBisection(u, 1e3), 1e-5);
    EXPECT_EQ(run.maxIter, 1); // the rescue settings are restored
    EXPECT_EQ(run.maxStep, 30.0);
    EXPECT_FALSE(run.rescue);
    EXPECT_EQ(run.sweepIdx, 0);
}

TEST(Runner, NonConvergingSampleGoesOnWithLastIterate) {
    // A 1 mA current that switches with the sign of v has no solution for |u| < 1 V here.
    dk::Runner run = makeRunner(diodeCircuit(), kFs, {{kSwitching, 0, 1}}, devices);
    for (int n = 0; n < 5; ++n) {
        const double u = 0.5;
        double y = 0.0;
        run.step(&u, &y);
        // The output is computed from the current i: V(d) = u - 1 kohm i.
        EXPECT_NEAR(y, u - 1e3 * run.i[0], 1e-12);
        EXPECT_TRUE(std::isfinite(y));
        EXPECT_EQ(run.missed, n + 1); // every such sample is counted
        EXPECT_EQ(run.maxIter, 12);
        EXPECT_FALSE(run.rescue);
    }
}

TEST(Runner, SetKeepsStateWhenShapesAllow) {
    dk::Net net = clipperStage();
    dk::Runner run = makeRunner(net, kFs, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}}, devices, {0, 1});
    for (int n = 0; n < 100; ++n) {
        const double u[2] = {std::sin(0.1 * n), 12.0};
        double y[2];
        run.step(u, y);
    }
    const std::vector<double> x = run.x, v = run.v, i = run.i;
    dk::Compiler c;
    net.res[0].v *= 1.5; // same shape
    run.set(c.compile(net, kFs));
    EXPECT_EQ(run.x, x);
    EXPECT_EQ(run.v, v);
    EXPECT_EQ(run.vPrev, v);
    EXPECT_EQ(run.i, i);

    net.c("b", "0", 1e-9); // one more state, same ports
    run.set(c.compile(net, kFs));
    EXPECT_EQ(run.x, std::vector<double>(x.size() + 1, 0.0));
    EXPECT_EQ(run.v, v);

    net.port.push_back({net.n("x"), 0}); // one more port
    run.set(c.compile(net, kFs));
    EXPECT_EQ(run.v, std::vector<double>(4, 0.0));
    EXPECT_EQ(run.i, std::vector<double>(4, 0.0));
    EXPECT_EQ(run.jac.size(), 64u);
}

TEST(Runner, CopyContinuesIdentically) {
    dk::Runner run =
        makeRunner(clipperStage(), kFs, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}}, devices, {0, 1});
    auto input = [](int n) { return std::array<double, 2>{4.0 * std::sin(0.13 * n), 12.0}; };
    double y[2], y2[2];
    for (int n = 0; n < 300; ++n) run.step(input(n).data(), y);
    dk::Runner copy = run;
    for (int n = 300; n < 600; ++n) {
        run.step(input(n).data(), y);
        copy.step(input(n).data(), y2);
        ASSERT_EQ(y[0], y2[0]);
        ASSERT_EQ(y[1], y2[1]);
    }
}

TEST(Runner, GroupMatrixMatchesFiniteDifferences) {
    dk::Runner run =
        makeRunner(clipperStage(), kFs, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}}, devices, {0, 1});
    run.linearReach = 0; // every sample ends with the Jacobians evaluated at run.v
    for (int n = 0; n < 250; ++n) {
        const double u[2] = {4.0 * std::sin(0.13 * n), 12.0};
        double y[2];
        run.step(u, y);
    }
    // Residual of the port equations v - p - K i(v), with i from the device function.
    auto residual = [&](const std::vector<double>& v) {
        std::vector<double> i(3), res(3);
        double J[16];
        for (const dk::Dev& d : run.devs) devices(d, &v[d.port0], &i[d.port0], J);
        for (int r = 0; r < 3; ++r) {
            res[r] = v[r] - run.p[r];
            for (int c = 0; c < 3; ++c) res[r] -= run.sys.K(r, c) * i[c];
        }
        return res;
    };
    for (int g = 0; g <= run.nGroups; ++g) {
        const std::vector<int>& P = run.portsOf[g];
        const int n = static_cast<int>(P.size());
        std::vector<double> A(n * n);
        run.buildA(g, A.data());
        for (int col = 0; col < n; ++col) {
            const double h = 1e-7;
            std::vector<double> up = run.v, down = run.v;
            up[P[col]] += h;
            down[P[col]] -= h;
            const std::vector<double> fu = residual(up), fd = residual(down);
            for (int row = 0; row < n; ++row) {
                const double fdiff = (fu[P[row]] - fd[P[row]]) / (2 * h);
                EXPECT_NEAR(A[row * n + col], fdiff, 1e-5 * (1.0 + std::fabs(fdiff)))
                    << "group " << g << " (" << row << "," << col << ")";
            }
        }
    }
}

int deviceCalls = 0;
void countedDevices(const dk::Dev& d, const double* v, double* i, double* J) {
    ++deviceCalls;
    devices(d, v, i, J);
}

// A sample whose last Newton step was short ends without evaluating the devices at its result:
// that saves most of the second evaluations on a smooth signal, and the true residual of every
// accepted sample (devices evaluated at the accepted voltages) still stays within the tolerance.
TEST(Runner, ShortLastStepEndsWithoutEvaluationWithinTolerance) {
    int calls[2] = {};
    for (int linear = 0; linear < 2; ++linear) {
        dk::Runner run = makeRunner(clipperStage(), kFs, {{kDiodePair, 0, 1}, {kTwoPort, 1, 2}},
                                    countedDevices, {0, 1});
        if (!linear) run.linearReach = 0;
        deviceCalls = 0;
        double worst = 0.0;
        for (int n = 0; n < 2000; ++n) {
            const double u[2] = {2.0 * std::sin(0.01 * n), 12.0};
            double y[2];
            run.step(u, y);
            std::vector<double> i(3);
            double J[16];
            for (const dk::Dev& d : run.devs) devices(d, &run.v[d.port0], &i[d.port0], J);
            for (int r = 0; r < 3; ++r) {
                double res = run.v[r] - run.p[r];
                for (int c = 0; c < 3; ++c) res -= run.sys.K(r, c) * i[c];
                worst = std::fmax(worst, std::fabs(res));
            }
        }
        calls[linear] = deviceCalls;
        EXPECT_LT(worst, 1.1 * run.tol) << "linear " << linear;
        EXPECT_EQ(run.missed, 0);
    }
    EXPECT_LT(calls[1], 0.7 * calls[0]);
}

TEST(Runner, DenseAndSparseProductsAgree) {
    // A ladder's inverse nodal matrix is full, so its products are dense enough to switch.
    dk::Net net;
    net.src.push_back({net.n("n0"), 100.0, 0});
    for (int k = 0; k < 12; ++k) {
        const std::string a(1, static_cast<char>('a' + k)), b(1, static_cast<char>('b' + k));
        net.r(k ? a : "n0", b, 1e3);
        net.c(b, "0", 1e-8);
    }
    net.port.push_back({net.n("f"), 0});
    net.out("m", "0");
    dk::Runner dense = makeRunner(net, kFs, {{kDiodePair, 0, 1}}, devices);
    dk::Runner sparse;
    sparse.allowDense = false;
    sparse.devs = dense.devs;
    sparse.fn = devices;
    sparse.set(dk::Compiler().compile(net, kFs));
    // Every sample ends with an evaluation, so that the two differ by the products' rounding only
    // (a linearised ending neglects more than that, and rounding may tip which ending a sample
    // takes), carried on by the cubic prediction, which weighs the last solutions by up to 6.
    dense.linearReach = sparse.linearReach = 0;
    ASSERT_TRUE(dense.sys.Cx.dense);
    ASSERT_FALSE(sparse.sys.Cx.dense);
    for (int n = 0; n < 400; ++n) {
        const double u = 3.0 * std::sin(0.02 * n);
        double a = 0.0, b = 0.0;
        dense.step(&u, &a);
        sparse.step(&u, &b);
        ASSERT_NEAR(a, b, 1e-11 * (1.0 + std::fabs(b))) << n;
    }
}

} // namespace
