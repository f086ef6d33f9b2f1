// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Engine initialisation: internal rates, drum, a simulated warm-up to the circuits' operating
// point, the move of that point to the real rates, and the calibration of the recording
// saturation, the echo gain and the dry gain from small-signal responses at 1 kHz.

#include "dk/analysis.h"
#include "engine/circuits.h"
#include "engine/core.h"
#include "engine/init_cache.h"
#include "engine/playback_head.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace trevak {

namespace {

constexpr double kSettleRate = 8000; // the warm-up runs at 8 kHz to keep activation short
constexpr double kCalHz = 1000;      // every calibration response is taken at 1 kHz
constexpr double kSatSwing = 4.242640687119286; // 3 sqrt 2 V at the record plate reach iSat
constexpr double kNoiseRatio = 4e-5;            // recording noise relative to iSat
constexpr double kEchoGain = 0.5;               // record plate to head 1 preamplifier output
constexpr double kTwoPi = 6.283185307179586;

// With the record side and the drum at twice the base rate, the feedback voltage reaches the record
// side through a rate doubler and the heads come back through a halver, which together delay it
// by hbPairDelay() base-rate samples, and the playback side's one-step feedback delay is a
// base-rate step: 2 (hbPairDelay() + 1) drum samples in all, where the engine without
// oversampling has one. With several heads fed back, whose delays are whole multiples of each
// other, whether the repeats die away depends on the loop's phase and not only on its gain; so the
// heads read the difference earlier and the loop has the same latency at every rate. The echo
// then leaves the heads 3.6 base-rate samples earlier relative to the dry signal (74 us at 48 kHz).
double loopLatencyAtTwiceTheRate() {
    return 2 * (hbPairDelay() + 1) - 1;
}

// A stage settled at the settling rate under the given inputs, as node and port voltages.
SettledStage atRest(const Net1& stage, const std::vector<double>& inputs) {
    return {dk::nodeVoltages(stage.net, kSettleRate, stage.run.x, inputs, stage.run.i),
            stage.run.v};
}

// Presets a freshly compiled stage to a settled operating point: every capacitor holds the history
// current of a capacitor at rest at its voltage (with the new system's companion conductance),
// inductors carry no current, and the device ports start where they settled.
void presetAtRest(Net1& stage, const SettledStage& settled) {
    const std::vector<double>& V = settled.nodes;
    dk::Runner& run = stage.run;
    for (double& x : run.x) x = 0;
    for (size_t j = 0; j < stage.net.cap.size(); ++j) {
        const dk::Net::R2& c = stage.net.cap[j];
        run.x[j] = -run.sys.gc[j] * (V[c.a] - V[c.b]);
    }
    run.v = settled.ports;
    run.vPrev = run.vPrev2 = run.vPrev3 = settled.ports;
}

// The voltages at the four head preamplifier outputs "h"k of a settled playback stage.
std::array<double, 4> headNodesOf(const Net1& stage, const SettledStage& settled) {
    std::array<double, 4> v{};
    for (int k = 0; k < 4; ++k) v[k] = settled.nodes[stage.net.names.at(headNode("h", k))];
    return v;
}

double limitVarispeed(double v) {
    if (!std::isfinite(v)) return 1.0;
    return v < 0.25 ? 0.25 : v > 2 ? 2 : v;
}

} // namespace

void Core::init(double hostRate, const Setting& s, double mains, double levelVolts,
                double speedFactor) {
    // The half-band coefficients are designed on first use; make that use here, so that it never
    // falls on the audio thread (at host rates without oversampling init runs no half-band filter).
    hbCoef();
    Setting nominal = s;
    nominal.dry = parts.dryNominal; // calibration always sees the nominal Dry position

    double base = hostRate;
    decim = 1;
    if (hostRate >= 352800) {
        base = hostRate * 0.25;
        decim = 4;
    } else if (hostRate >= 176400) {
        base = hostRate * 0.5;
        decim = 2;
    }
    decA.clear();
    decB.clear();
    intA.clear();
    intB.clear();
    decPos = 0;
    for (int k = 0; k < 4; ++k) decIn[k] = decOut[k] = 0;

    osFactor = base < 88000 ? 2 : 1;
    latency = osFactor == 2 ? 3 : decim == 1 ? 0 : decim == 2 ? 8 : 22;
    fullScale = levelVolts;
    mainsHz = mains;
    varispeed = limitVarispeed(speedFactor);
    const double drumRate = osFactor * base;
    const std::shared_ptr<const FirTable> table = sharedFirTable(drumRate, drum, parts, [&] {
        const HeadWinding winding(parts);
        return drum.designTable(drumRate, [&winding](double hz) { return winding.at(hz); });
    });
    drum.setupWithTable(drumRate, mainsHz, varispeed, *table);
    drum.readAdvance = osFactor == 2 ? loopLatencyAtTwiceTheRate() : 0.0;

    for (double& h : heads) h = 0;
    const std::shared_ptr<const SettledPoint> settled =
        sharedSettledPoint(nominal, parts, [&] { return settle(nominal); });
    fb = settled->fb;
    dry = settled->dry;
    pbRate = base;
    recRate = osFactor * base;
    rec.fresh();
    pb.fresh();
    preamps.compile(parts, pbRate);
    apply(nominal);
    presetAtRest(rec, settled->rec);
    presetAtRest(pb, settled->pb);
    preamps.rest(headNodesOf(pb, settled->pb).data());

    upIn.clear();
    upFb.clear();
    downDry.clear();
    for (Down2& d : downHead) d.clear();
    upFb.fill(fb);
    downDry.fill(dry);
    drumOn = false;
    const int runIn = static_cast<int>(0.05 * pbRate);
    for (int n = 0; n < runIn; ++n) step(0);
    drumOn = true;

    calibrate();
    drum.clear();
    eyeAttack = 1 - std::exp(-1 / (0.01 * pbRate));
    eyeRelease = 1 - std::exp(-1 / (0.1 * pbRate));
    eye = 0;
    if (!(s.dry == parts.dryNominal)) apply(s);
    keepRestPoint();
}

// Switches the unit on at the settling rate and keeps where both circuits came to rest. Depends
// only on the working setting and the parts, so the result is shared (init_cache.h).
SettledPoint Core::settle(const Setting& nominal) {
    fb = dry = 0;
    pbRate = recRate = kSettleRate;
    rec.fresh();
    pb.fresh();
    preamps.compile(parts, pbRate);
    apply(nominal);
    warmUp();
    SettledPoint point;
    point.rec = atRest(rec, {0, parts.b1, parts.b2, parts.b3, fb});
    point.pb = atRest(pb, std::vector<double>(pbInputs, pbInputs + 6));
    point.fb = fb;
    point.dry = dry;
    return point;
}

// 4 s at the settling rate with the supplies ramped up over the first 0.2 s.
void Core::warmUp() {
    const int steps = static_cast<int>(4 * pbRate);
    const int ramp = static_cast<int>(0.2 * pbRate);
    for (int n = 0; n < steps; ++n) {
        const double a = n < ramp ? n / static_cast<double>(ramp) : 1.0;
        const double ur[5] = {0, a * parts.b1, a * parts.b2, a * parts.b3, fb};
        double yr[2];
        rec.run.step(ur, yr);
        dry = yr[1];
        const double silent[4] = {};
        double yp[2];
        stepPlayback(silent, a * parts.b2, yp);
        fb = yp[1];
    }
}

// Scales the recording so that a 3 sqrt 2 V swing at the record amplifier plate reaches the
// saturation current, the path from that plate through the drum to head 1's preamplifier output
// has gain 0.5 at 1 kHz, and the dry path from input to output has unit gain.
void Core::calibrate() {
    const std::complex<double> K = rec.response(0, "trs", kCalHz); // head amperes per input volt
    const std::complex<double> P = rec.response(0, "p6", kCalHz);  // plate volts per input volt
    const double Q = std::abs(K / P);                              // head amperes per plate volt
    // The whole playback circuit with its preamplifiers: the stepped form's Thevenin sources hold
    // only for the trapezoidal step, not at an analysis frequency.
    const dk::Net whole = buildPb(parts, setting).net;
    const double H = std::abs(linearResponse(whole, pb.run, 1, "h0", kCalHz));
    const double A = std::sqrt((kCalHz / drum.recCutoff) * (kCalHz / drum.recCutoff) + 1);
    drum.iSat = kSatSwing * Q;
    drum.noise = drum.iSat * kNoiseRatio;
    drum.playGain = kEchoGain / (kTwoPi * kCalHz * H * Q / A);
    outNorm = 1 / std::abs(linearResponse(whole, pb.run, 0, "out", kCalHz) *
                           rec.response(0, "dry", kCalHz));
}

void Core::keepRestPoint() {
    rest_.rec.capture(rec.run);
    rest_.pb.capture(pb.run);
    rest_.preamps = preamps;
    rest_.upIn = upIn;
    rest_.upFb = upFb;
    rest_.downDry = downDry;
    for (int k = 0; k < 4; ++k) rest_.downHead[k] = downHead[k];
    rest_.decA = decA;
    rest_.decB = decB;
    rest_.intA = intA;
    rest_.intB = intB;
    rest_.fb = fb;
    rest_.dry = dry;
}

void Core::recover() {
    rest_.rec.restoreInto(rec.run);
    rest_.pb.restoreInto(pb.run);
    preamps = rest_.preamps;
    static_cast<HBState&>(upIn) = rest_.upIn;
    static_cast<HBState&>(upFb) = rest_.upFb;
    static_cast<HBState&>(downDry) = rest_.downDry;
    for (int k = 0; k < 4; ++k) static_cast<HBState&>(downHead[k]) = rest_.downHead[k];
    static_cast<HBState&>(decA) = rest_.decA;
    static_cast<HBState&>(decB) = rest_.decB;
    static_cast<HBState&>(intA) = rest_.intA;
    static_cast<HBState&>(intB) = rest_.intB;
    for (int k = 0; k < 4; ++k) decIn[k] = decOut[k] = heads[k] = 0;
    fb = rest_.fb;
    dry = rest_.dry;
    eye = 0;
    drum.clear();
}

void RunnerState::capture(const dk::Runner& r) {
    x = r.x;
    v = r.v;
    vPrev = r.vPrev;
    vPrev2 = r.vPrev2;
    vPrev3 = r.vPrev3;
    i = r.i;
    jac = r.jac;
}

namespace {

// The runner's vectors keep the sizes they had at init (the topology never changes), so this
// copies into existing storage and allocates nothing.
void copyInto(const std::vector<double>& from, std::vector<double>& to) {
    std::copy(from.begin(), from.begin() + std::min(from.size(), to.size()), to.begin());
}

} // namespace

void RunnerState::restoreInto(dk::Runner& r) const {
    copyInto(x, r.x);
    copyInto(v, r.v);
    copyInto(vPrev, r.vPrev);
    copyInto(vPrev2, r.vPrev2);
    copyInto(vPrev3, r.vPrev3);
    copyInto(i, r.i);
    copyInto(jac, r.jac);
}

} // namespace trevak
