// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The module's dynamic symbol table as binutils' nm reads it from the ELF file: the only names a
// host can look up. Everything else of ours (and of the libraries linked in) must stay local.

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// Names of the defined dynamic symbols of `path`; `ok` is false if nm could not read the file.
std::set<std::string> definedDynamicSymbols(const std::string& path, bool& ok) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ok = pipe != nullptr;
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line); // "<address> <type> <name>"
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    ok = pclose(pipe) == 0;
    return names;
}

} // namespace

TEST(Exports, ModuleExportsOnlyItsEntryPoints) {
    std::set<std::string> expected = {"clap_entry"};
    if (TREVAK_VST3_FACE) expected.insert({"GetPluginFactory", "ModuleEntry", "ModuleExit"});
    bool ok = false;
    const std::set<std::string> found = definedDynamicSymbols(TREVAK_CLAP_PATH, ok);
    ASSERT_TRUE(ok) << "nm could not read " << TREVAK_CLAP_PATH;
    EXPECT_EQ(found, expected);
}
