// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "engine/init_cache.h"

#include "engine/shared_results.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace trevak {

namespace {

// Results are kept per exact input bits: equal bits give equal results, and a NaN or a signed
// zero never stands in for another value.
bool sameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Parts holds nothing but doubles, so its bytes are its values.
static_assert(sizeof(Parts) % sizeof(double) == 0);
bool sameParts(const Parts& a, const Parts& b) {
    return std::memcmp(&a, &b, sizeof(Parts)) == 0;
}

struct SettledKey {
    Setting s;
    Parts p;
};

struct TableKey {
    double fs, nominalSpeed, spacing, gap;
    Parts p;
};

bool sameKey(const SettledKey& a, const SettledKey& b) {
    const Setting &x = a.s, &y = b.s;
    bool same = sameBits(x.input, y.input) && sameBits(x.swell, y.swell) &&
                sameBits(x.volume, y.volume) && sameBits(x.bass, y.bass) &&
                sameBits(x.treble, y.treble) && sameBits(x.dry, y.dry) && x.mode == y.mode;
    for (int k = 0; k < 4; ++k) same = same && x.play[k] == y.play[k] && x.feed[k] == y.feed[k];
    return same && sameParts(a.p, b.p);
}

bool sameKey(const TableKey& a, const TableKey& b) {
    return sameBits(a.fs, b.fs) && sameBits(a.nominalSpeed, b.nominalSpeed) &&
           sameBits(a.spacing, b.spacing) && sameBits(a.gap, b.gap) && sameParts(a.p, b.p);
}

// A handful of settings and rates covers a session: a project's instances share one setting at
// load, and a host moves between a few rates. Each settled point is a few hundred doubles, each
// table at most 27 filters of a few hundred taps.
constexpr size_t kSettledKept = 8;
constexpr size_t kTablesKept = 4;

SharedResults<SettledKey, SettledPoint>& settledPoints() {
    static SharedResults<SettledKey, SettledPoint> kept(kSettledKept);
    return kept;
}

SharedResults<TableKey, FirTable>& firTables() {
    static SharedResults<TableKey, FirTable> kept(kTablesKept);
    return kept;
}

} // namespace

std::shared_ptr<const SettledPoint> sharedSettledPoint(const Setting& s, const Parts& p,
                                                       const std::function<SettledPoint()>& make) {
    return settledPoints().get(SettledKey{s, p}, make);
}

std::shared_ptr<const FirTable> sharedFirTable(double fs, const Drum& d, const Parts& p,
                                               const std::function<FirTable()>& make) {
    return firTables().get(TableKey{fs, d.nominalSpeed, d.spacing, d.gap, p}, make);
}

void clearSharedInit() {
    settledPoints().clear();
    firTables().clear();
}

} // namespace trevak
