// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tests/engine_circuits/ngspice.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace circuittest {

namespace {

const char* const kNgspice = "/usr/bin/ngspice";

// The triode laws in closed form. softplus is guarded so that exp never overflows; ngspice's
// pow(x, y) is |x|^y, so every base is kept positive by the branch conditions.
const char* const kTriodeFunctions = R"(.func spl(x) {x > 30 ? x : ln(1 + exp(x))}
.func ig83(vg) {9.901 * vg < -20 ? 0 : 6.177e-4 * pow(spl(9.901 * vg) / 9.901, 1.314)}
.func ip83(vg, vp) {vp > 0 ? 0.002019059 * pow(spl(2.02928 * (vg + vp / 100)) / 2.02928, 1.26) * (1 - exp(-vp)) : 0}
.func ip82(vg, vp) {vp > 0 ? pow(vp * spl(85.3 * (vg / sqrt(vp * vp + 992) + 0.048239266763145196)) / 85.3, 1.35) / 751.3 : 0}
)";

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines of the form "name = value" that `print all` writes for an operating point.
void parseOperatingPoint(const std::string& log, std::map<std::string, double>& op) {
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string name, eq, extra;
        double v;
        if (ls >> name >> eq >> v && eq == "=" && !(ls >> extra)) op[name] = v;
    }
}

// wrdata with a single scale: a header line, then "freq re im re im ..." for one point.
bool parseAc(const std::filesystem::path& file, const std::vector<std::string>& nodes,
             std::map<std::string, std::complex<double>>& ac) {
    std::ifstream in(file);
    std::string header;
    if (!std::getline(in, header)) return false;
    double freq;
    if (!(in >> freq)) return false;
    for (const auto& n : nodes) {
        double re, im;
        if (!(in >> re >> im)) return false;
        ac[lower(n)] = {re, im};
    }
    return true;
}

} // namespace

const char* triodeFunctions() { return kTriodeFunctions; }

std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

SpiceResult runNgspice(const std::string& body, const std::vector<std::string>& acNodes,
                       double hz) {
    SpiceResult r;
    if (!std::filesystem::exists(kNgspice)) {
        r.log = std::string(kNgspice) + " not found (install the ngspice package)";
        return r;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "trevak-spice-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        r.log = "cannot create a temporary directory";
        return r;
    }
    const std::filesystem::path dir = tmpl;
    {
        std::ofstream deck(dir / "deck.cir");
        deck << "* reference circuit\n" << kTriodeFunctions << body;
        // Tight Newton tolerances: the defaults leave operating points off by about 1e-5 V.
        deck << ".options reltol=1e-12 abstol=1e-15 vntol=1e-12\n.control\nop\nset numdgt=16\n"
             << "print all\n";
        if (!acNodes.empty()) {
            deck << "ac lin 1 " << num(hz) << " " << num(hz) << "\n"
                 << "set wr_singlescale\nset wr_vecnames\nset numdgt=16\nwrdata ac.dat";
            for (const auto& n : acNodes) deck << " v(" << lower(n) << ")";
            deck << "\n";
        }
        deck << "quit\n.endc\n.end\n";
    }
    const std::string cmd =
        "cd '" + dir.string() + "' && " + kNgspice + " -b deck.cir > log.txt 2>&1";
    const int status = std::system(cmd.c_str());
    r.log = slurp(dir / "log.txt");
    parseOperatingPoint(r.log, r.op);
    const bool acOk = acNodes.empty() || parseAc(dir / "ac.dat", acNodes, r.ac);
    r.ok = status == 0 && !r.op.empty() && acOk;
    if (!r.ok) r.log = "deck:\n" + slurp(dir / "deck.cir") + "\noutput:\n" + r.log;
    std::filesystem::remove_all(dir);
    return r;
}

} // namespace circuittest
