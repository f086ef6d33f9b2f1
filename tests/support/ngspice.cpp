// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/support/ngspice.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace ngspice {

namespace fs = std::filesystem;

namespace {

// The control lines from tableLines write this file in the scratch folder, and run reads it back
// from there.
constexpr const char* kTableFile = "table.dat";

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own per run: several test processes run ngspice at once.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "trevak-ngspice-XXXXXX").string();
        // mkdtemp fills in the Xs in place. On failure path stays empty, and run checks for that.
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

std::map<std::string, double> printedValues(const std::string& log) {
    std::map<std::string, double> values;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string name, eq, extra;
        double v;
        // Only lines of exactly "name = number" are kept. "v(out) = 1.5" gives v(out) 1.5, while
        // "v(out) = 1.5 V" is dropped because of the extra token. A later duplicate overwrites an
        // earlier one.
        if (ls >> name >> eq >> v && eq == "=" && !(ls >> extra)) values[name] = v;
    }
    return values;
}

// wrdata with wr_vecnames: a header line of names, then rows of numbers.
Rows tableRows(const fs::path& file) {
    Rows rows;
    std::ifstream in(file);
    std::string line;
    // Skips the header line of vector names.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double x; fields >> x;) row.push_back(x);
        // Blank or non-numeric lines give empty rows, which are dropped.
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

Run run(const std::string& body, const std::string& control, int timeoutSeconds) {
    Run r;
    if (!fs::exists(kProgram)) {
        r.log = std::string(kProgram) + " is missing (install Debian's ngspice)";
        return r;
    }
    ScratchDir dir;
    if (dir.path.empty()) {
        r.log = "cannot create a scratch folder for ngspice";
        return r;
    }
    // The first deck line is the title line, which ngspice does not read as an element.
    const std::string deck =
        "* trevak reference deck\n" + body + ".control\n" + control + "quit\n.endc\n.end\n";
    std::ofstream(dir.path / "deck.cir") << deck;
    const std::string timeout =
        timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
    const std::string command =
        "cd '" + dir.path.string() + "' && " + timeout + kProgram + " -b deck.cir > log.txt 2>&1";
    // system returns a wait status, so a timeout kill or a non-zero exit is non-zero here. The log
    // and the table are still read, for the message.
    const int status = std::system(command.c_str());
    r.log = slurp(dir.path / "log.txt");
    r.printed = printedValues(r.log);
    if (fs::exists(dir.path / kTableFile)) r.table = tableRows(dir.path / kTableFile);
    r.ok = status == 0;
    if (!r.ok)
        r.log = "ngspice failed (status " + std::to_string(status) + ")\ndeck:\n" + deck +
                "output:\n" + r.log;
    return r;
}

std::string tableLines(const std::string& vectors) {
    return "set wr_singlescale\nset wr_vecnames\nset numdgt=16\nwrdata " + std::string(kTableFile) +
           " " + vectors + "\n";
}

Table simulate(const std::string& circuit, const std::string& vectors) {
    // The newline ends the circuit's last line before ".control".
    Run r = run(circuit + "\n", "run\n" + tableLines(vectors));
    Table t;
    if (!r.ok)
        t.error = r.log;
    else if (r.table.empty())
        t.error = "ngspice wrote no data:\n" + r.log;
    else
        t.rows = std::move(r.table);
    return t;
}

size_t lastRestRow(const Table& t, size_t col) {
    size_t n0 = 0;
    while (n0 + 1 < t.rows.size() && t.rows[n0 + 1][col] == 0.0) ++n0;
    return n0;
}

size_t gridEnd(const Table& t, size_t from, double T) {
    size_t n = from + 1;
    while (n < t.rows.size() && std::fabs(t.rows[n][0] - t.rows[n - 1][0] - T) <= 1e-9 * T) ++n;
    return n;
}

std::string num(double x) {
    char buf[40];
    // Seventeen significant digits are enough for any double to read back unchanged.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

std::string lower(std::string s) {
    // The cast keeps negative chars out of tolower, where they are undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace ngspice
