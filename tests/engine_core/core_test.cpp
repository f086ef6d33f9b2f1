// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The echo engine as a whole: internal rates, calibrated gains, echo timing, recirculation and
// staying sound under hostile input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dk/compiler.h"
#include "engine/host_rate.h"
#include "tests/engine_core/core_fixture.h"
#include "tests/support/alloc_counter.h"

using trevaktest::amplitudeAt;
using trevaktest::echoDryOnly;
using trevaktest::engineAt;

TEST(Core, InternalRatesFollowTheHostRate) {
    struct Case {
        double host;
        int osFactor, decim, latency;
        double pbRate;
    };
    for (const Case& c : {Case{44100, 2, 1, 3, 44100}, Case{48000, 2, 1, 3, 48000},
                          Case{96000, 1, 1, 0, 96000}, Case{192000, 1, 2, 8, 96000},
                          Case{384000, 1, 4, 22, 96000}}) {
        const trevak::Core core = engineAt(c.host);
        EXPECT_EQ(core.osFactor, c.osFactor) << c.host;
        EXPECT_EQ(core.decim, c.decim) << c.host;
        EXPECT_EQ(core.latency, c.latency) << c.host;
        EXPECT_EQ(core.pbRate, c.pbRate) << c.host;
        EXPECT_EQ(core.recRate, c.osFactor * c.pbRate) << c.host;
        EXPECT_EQ(core.drum.fs, core.recRate) << c.host;
        EXPECT_TRUE(core.drumOn);
        EXPECT_EQ(core.eye, 0);
    }
}

TEST(Core, VarispeedIsLimited) {
    struct Case {
        double given, used;
    };
    for (const Case& c : {Case{std::numeric_limits<double>::quiet_NaN(), 1.0}, Case{5, 2},
                          Case{0.1, 0.25}, Case{1.5, 1.5}}) {
        trevak::Core core;
        core.init(48000, trevak::Setting(), 50, 0.2, c.given);
        EXPECT_EQ(core.varispeed, c.used);
        EXPECT_DOUBLE_EQ(core.drum.speed, 0.457 * c.used);
    }
}

// All head buttons off in Echo mode leave only the dry signal, which calibration brings to unit
// gain at the nominal Dry position.
TEST(Core, DryPathHasUnitGain) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        trevak::Core core = engineAt(rate, echoDryOnly());
        const double amp = 0.01;
        std::vector<double> x(static_cast<size_t>(0.5 * rate)), y(x.size());
        for (size_t n = 0; n < x.size(); ++n) {
            x[n] = amp * std::sin(2 * M_PI * 1000 * double(n) / rate);
            y[n] = core.step(x[n]);
        }
        const size_t from = static_cast<size_t>(0.25 * rate), to = from + static_cast<size_t>(0.2 * rate);
        const double gainDb = 20 * std::log10(amplitudeAt(y, from, to, 1000, rate) / amp);
        EXPECT_NEAR(gainDb, 0.0, 0.05) << rate;
    }
}

TEST(Core, CalibrationIgnoresTheUserDryPosition) {
    trevak::Setting other = trevak::Setting();
    other.dry = 0.2;
    const trevak::Core a = engineAt(48000);
    const trevak::Core b = engineAt(48000, other);
    EXPECT_EQ(a.drum.iSat, b.drum.iSat);
    EXPECT_EQ(a.drum.noise, b.drum.noise);
    EXPECT_EQ(a.drum.playGain, b.drum.playGain);
    EXPECT_EQ(a.outNorm, b.outNorm);
    EXPECT_EQ(b.setting.dry, 0.2);
    EXPECT_EQ(a.setting.dry, 0.67);
}

// With no input the output settles to zero; the supplies leave no drift behind.
TEST(Core, SilentInputGivesSilentOutput) {
    trevak::Core core = engineAt(48000);
    double peak = 0, sum = 0;
    for (int n = 0; n < 3 * 48000; ++n) {
        const double y = core.step(0);
        ASSERT_TRUE(std::isfinite(y));
        if (n >= 2 * 48000) {
            peak = std::fmax(peak, std::fabs(y));
            sum += y;
        }
    }
    EXPECT_LT(peak, 1e-4);                // the recording noise floor only, below -80 dBFS
    EXPECT_LT(std::fabs(sum / 48000), 1e-6);  // and no offset left over
}

namespace {

// Output of a click into an engine with head 1 playing once (Echo mode).
std::vector<double> clickResponse(double rate, double seconds) {
    trevak::Setting s = echoDryOnly();
    s.play[0] = true;
    s.dry = 0;
    trevak::Core core = engineAt(rate, s);
    std::vector<double> y(static_cast<size_t>(seconds * rate));
    const size_t click = static_cast<size_t>(0.00025 * rate);  // the same instant at any rate
    for (size_t n = 0; n < y.size(); ++n) y[n] = core.step(n == click ? 0.5 : 0.0);
    return y;
}

// Energy centroid of y between from and to seconds.
double echoTime(const std::vector<double>& y, double rate, double from, double to) {
    double weight = 0, moment = 0;
    for (size_t n = static_cast<size_t>(from * rate); n < static_cast<size_t>(to * rate); ++n) {
        weight += y[n] * y[n];
        moment += y[n] * y[n] * double(n);
    }
    return moment / weight / rate;
}

} // namespace

// Oversampled (48 kHz) and plain (96 kHz) engines put head 1's echo at the same time: one head
// spacing, 0.034 m at 0.457 m/s.
TEST(Core, EchoTimeDoesNotDependOnTheInternalRate) {
    const double spacing = 0.034 / 0.457;
    const double t48 = echoTime(clickResponse(48000, 0.15), 48000, spacing - 0.01, spacing + 0.01);
    const double t96 = echoTime(clickResponse(96000, 0.15), 96000, spacing - 0.01, spacing + 0.01);
    EXPECT_NEAR(t48 - 0.00025, spacing, 0.001);
    EXPECT_NEAR(t96 - 0.00025, spacing, 0.001);
    // The heads read 3.6 samples earlier at 48 kHz, the rate conversions' latency in the echo loop,
    // of which 3.1 are those in the echo's own path; the filters' different treble also moves the
    // energy centroid a little.
    EXPECT_NEAR(t48, t96, 4.0 / 48000);
}

namespace {

// Peak output in successive windows of one head-2 delay after a burst, in Repeat mode.
std::vector<double> repeatEnvelope(double swell, int windows) {
    trevak::Setting s;  // Repeat, head 2 playing and fed back
    s.swell = swell;
    trevak::Core core = engineAt(48000, s);
    const int period = static_cast<int>(2 * 0.034 / 0.457 * 48000);
    std::vector<double> peaks(windows, 0.0);
    for (int n = 0; n < windows * period; ++n) {
        const double x = n < 480 ? 0.02 * std::sin(2 * M_PI * 500 * n / 48000.0) : 0.0;
        const double y = core.step(x);
        EXPECT_TRUE(std::isfinite(y));
        peaks[n / period] = std::fmax(peaks[n / period], std::fabs(y));
    }
    return peaks;
}

} // namespace

// Below the loop threshold the repeats die away; above it they grow until the recording
// saturates, and the output stays bounded.
TEST(Core, RepeatsDecayBelowTheLoopThresholdAndSaturateAboveIt) {
    const std::vector<double> low = repeatEnvelope(0.5, 12);
    EXPECT_LT(low[11], 0.2 * low[2]);
    const std::vector<double> high = repeatEnvelope(1.0, 40);
    EXPECT_GT(high[39], 2 * high[2]);
    for (double p : high) EXPECT_LT(p, 20.0);
    EXPECT_LT(high[39], 1.5 * high[35]);  // settled near saturation, not still growing
}

// The calibrated echo path, measured on the running engine: the voltage at head 1's preamplifier
// output is half the record amplifier plate swing at 1 kHz.
TEST(Core, EchoPathGainIsOneHalf) {
    // Node voltages of a running stage, from the states before a step and the inputs and device
    // currents of that step (the same quantities the runner forms its outputs from).
    struct Probe {
        dk::Sys sys;
        int row;
        Probe(const trevak::Net1& stage, const char* node, double fs) {
            dk::Net net = stage.net;
            net.out(node, "0");
            row = static_cast<int>(net.outs.size()) - 1;
            dk::Compiler comp;
            sys = comp.compile(net, fs);
        }
        double read(const std::vector<double>& x, const double* u, const std::vector<double>& i) const {
            double v = 0;
            for (int j = 0; j < sys.nStates; ++j) v += sys.Syx(row, j) * x[j];
            for (int j = 0; j < sys.nInputs; ++j) v += sys.Syu(row, j) * u[j];
            for (int j = 0; j < sys.nPorts; ++j) v += sys.Syi(row, j) * i[j];
            return v;
        }
    };
    const double rate = 96000;  // plain rate: every stage step is visible here
    trevak::Setting s = echoDryOnly();
    trevak::Core core = engineAt(rate, s);
    const Probe plate(core.rec, "p6", core.recRate), head(core.pb, "h0", core.pbRate);
    const size_t total = static_cast<size_t>(0.35 * rate);
    std::vector<double> vp(total), vh(total);
    for (size_t n = 0; n < total; ++n) {
        const double x = 0.003 * std::sin(2 * M_PI * 1000 * double(n) / rate);
        const std::vector<double> recX = core.rec.run.x, pbX = core.pb.run.x;
        core.step(x);
        const double ur[5] = {x * core.fullScale, core.parts.b1, core.parts.b2, core.parts.b3, 0};
        vp[n] = plate.read(recX, ur, core.rec.run.i);
        vh[n] = head.read(pbX, core.pbInputs, core.pb.run.i);
    }
    const size_t from = static_cast<size_t>(0.15 * rate), to = total;
    const double ratio = amplitudeAt(vh, from, to, 1000, rate) / amplitudeAt(vp, from, to, 1000, rate);
    EXPECT_NEAR(20 * std::log10(ratio), 20 * std::log10(0.5), 0.2);
}

// The magic-eye follower: 10 ms attack, 100 ms release at the base rate.
TEST(Core, LevelFollowerTimeConstants) {
    trevak::Core core = engineAt(96000, echoDryOnly());
    core.eye = 1.0;
    for (int n = 0; n < 9600; ++n) core.step(0);  // 100 ms of silence
    EXPECT_NEAR(core.eye, std::exp(-1.0), 0.01);

    // Rise on a steady tone. The recorded current is a sine, so the follower sees a rectified
    // sine; the reference is the same follower law on an ideal rectified sine (the law is linear
    // in the level, so its amplitude does not matter).
    auto riseTime = [](const std::vector<double>& eye) {
        size_t n = 0;
        while (eye[n] < (1 - std::exp(-1.0)) * eye.back()) ++n;
        return n;
    };
    const int count = 96000 / 5;
    std::vector<double> measured, ideal;
    core.eye = 0;
    double model = 0;
    const double attack = 1 - std::exp(-1 / (0.010 * 96000)), release = 1 - std::exp(-1 / (0.100 * 96000));
    for (int n = 0; n < count; ++n) {
        core.step(0.05 * std::sin(2 * M_PI * 3000 * n / 96000.0));
        measured.push_back(core.eye);
        const double e = std::fabs(std::sin(2 * M_PI * 3000 * n / 96000.0));
        model += (e - model) * (e > model ? attack : release);
        ideal.push_back(model);
    }
    ASSERT_GT(measured.back(), 0.01);
    EXPECT_NEAR(riseTime(measured) / 96.0, riseTime(ideal) / 96.0, 1.0);  // ms
}

// Input far beyond any real level may drive the circuits anywhere, but afterwards the engine
// keeps producing finite output, or recover() brings it back.
TEST(Core, SurvivesHostileInput) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double (*x)(int n);
    };
    const Case cases[] = {
        {"square 20 kHz full scale", [](int n) { return (n / 1) % 2 ? 1.0 : -1.0; }},
        {"DC full scale", [](int) { return 1.0; }},
        {"1e6", [](int n) { return n % 2 ? 1e6 : -1e6; }},
        {"NaN", [](int) { return std::numeric_limits<double>::quiet_NaN(); }},
        {"+Inf", [](int) { return std::numeric_limits<double>::infinity(); }},
        {"-Inf", [](int) { return -std::numeric_limits<double>::infinity(); }},
    };
    (void)inf;
    for (const Case& c : cases) {
        trevak::Core core = engineAt(48000);
        for (int n = 0; n < 4800; ++n) core.step(c.x(n));
        bool finite = true;
        for (int n = 0; n < 4800; ++n) finite &= std::isfinite(core.step(0.1 * std::sin(0.1 * n)));
        if (!finite) core.recover();
        double energy = 0;
        for (int n = 0; n < 9600; ++n) {
            const double y = core.step(0.1 * std::sin(0.1 * n));
            ASSERT_TRUE(std::isfinite(y)) << c.name;
            energy += y * y;
        }
        EXPECT_GT(energy, 1.0) << c.name;
        RecordProperty(c.name, finite ? "finite afterwards" : "needed recover()");
    }
}

// Host rates of 176.4 kHz and above run the engine at half or a quarter of the rate: a 1 kHz sine
// through all heads off still comes back at unit gain.
TEST(Core, DecimationPathKeepsUnitDryGain) {
    for (double rate : {192000.0, 384000.0}) {
        trevak::Core core = engineAt(rate, echoDryOnly());
        std::vector<double> y(static_cast<size_t>(0.4 * rate));
        for (size_t n = 0; n < y.size(); ++n)
            y[n] = trevak::stepAtHostRate(core, 0.01 * std::sin(2 * M_PI * 1000 * double(n) / rate));
        const size_t from = static_cast<size_t>(0.2 * rate);
        EXPECT_NEAR(20 * std::log10(amplitudeAt(y, from, y.size(), 1000, rate) / 0.01), 0, 0.05)
            << rate;
    }
}

// The per-sample path and the recovery allocate nothing, at either internal rate and through the
// decimation path.
TEST(Core, StepAndRecoverAllocateNothing) {
    for (double rate : {48000.0, 96000.0, 384000.0}) {
        trevak::Core core = engineAt(rate);
        core.drum.wowDepth = 0.01;
        core.drum.wearDepth = 3e-5;
        core.drum.targetSpeed = 0.5;
        core.drum.headTarget[0] = 1.5;
        trevaktest::AllocationGuard guard;
        for (int n = 0; n < 4000; ++n) trevak::stepAtHostRate(core, 0.3 * std::sin(0.01 * n));
        core.recover();
        EXPECT_EQ(guard.count(), 0u) << rate;
    }
}
