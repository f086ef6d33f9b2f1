// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/dk/spice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dktest {

namespace fs = std::filesystem;

namespace {

// A fixed path: when nothing is there, runSpice reports an error instead of skipping the test.
constexpr const char* kNgspice = "/usr/bin/ngspice";

// Makes a fresh directory that is unique to this run. The path stays empty if the directory can't
// be made, and the destructor removes the whole tree, so the deck, the data and the log all go
// when runSpice returns.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "dk-spice-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why it is handed the string's own
        // writable buffer.
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

std::string deck(const std::string& circuit, const std::string& vectors, const fs::path& out) {
    std::ostringstream d;
    // ngspice reads the first deck line as a title, so the circuit starts on the second line; quit
    // ends the batch run after wrdata.
    d << "dk solver cross-check\n"
      << circuit << "\n"
      << ".control\nrun\nset wr_singlescale\nset wr_vecnames\nset numdgt=16\n"
      << "wrdata " << out.string() << " " << vectors << "\nquit\n.endc\n.end\n";
    return d.str();
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

size_t lastRestRow(const SpiceRows& sp, size_t col) {
    size_t n0 = 0;
    while (n0 + 1 < sp.rows.size() && sp.rows[n0 + 1][col] == 0.0) ++n0;
    return n0;
}

size_t gridEnd(const SpiceRows& sp, size_t from, double T) {
    // The result is never below from + 1, even when the first step already leaves the grid.
    size_t n = from + 1;
    while (n < sp.rows.size() && std::fabs(sp.rows[n][0] - sp.rows[n - 1][0] - T) <= 1e-9 * T) ++n;
    return n;
}

std::string num(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

SpiceRows runSpice(const std::string& circuit, const std::string& vectors) {
    SpiceRows result;
    if (!fs::exists(kNgspice)) {
        result.error = std::string(kNgspice) + " is missing (install Debian's ngspice)";
        return result;
    }
    TempDir dir;
    if (dir.path.empty()) {
        result.error = "cannot create a temporary directory";
        return result;
    }
    const fs::path cir = dir.path / "sim.cir", out = dir.path / "out.dat",
                   log = dir.path / "log.txt";
    std::ofstream(cir) << deck(circuit, vectors, out);
    const std::string cmd =
        std::string(kNgspice) + " -b " + cir.string() + " > " + log.string() + " 2>&1";
    // A zero status alone is not enough: a run that wrote no out.dat is also reported, with its
    // log.
    const int rc = std::system(cmd.c_str());
    if (rc != 0 || !fs::exists(out)) {
        result.error = "ngspice failed (status " + std::to_string(rc) + "):\n" + readAll(log);
        return result;
    }
    std::ifstream in(out);
    std::string line;
    // This header line is there because wr_vecnames is set.
    std::getline(in, line); // vector names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        double x;
        while (fields >> x) row.push_back(x);
        if (!row.empty()) result.rows.push_back(std::move(row));
    }
    if (result.rows.empty()) result.error = "ngspice wrote no data:\n" + readAll(log);
    return result;
}

} // namespace dktest
