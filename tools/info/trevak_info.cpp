// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// trevak-info [PLUGIN.clap]: loads a CLAP plug-in the way a host does and prints what a host
// learns before activating it: the descriptor and every parameter with its range and default.
// See --help.

#include "host/clap_host.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Optional descriptor strings print as empty when null. features is a null-terminated array; if
// the array itself is null, nothing follows its label.
void printDescriptor(const clap_plugin_descriptor_t& d) {
    std::printf("id:          %s\nname:        %s\nvendor:      %s\nversion:     %s\n", d.id,
                d.name, d.vendor ? d.vendor : "", d.version ? d.version : "");
    std::printf("clap:        %u.%u.%u\nfeatures:   ", d.clap_version.major, d.clap_version.minor,
                d.clap_version.revision);
    for (const char* const* f = d.features; f && *f; ++f) std::printf(" %s", *f);
    std::printf("\ndescription: %s\n", d.description ? d.description : "");
}

// Prints nothing when the plug-in has no params extension. The loop walks indexes 0..count-1, but
// each line shows the parameter's own id, which may differ from its index. An index whose get_info
// fails is skipped, so fewer lines than the count can follow. Range ends and default are formatted
// by inst.text() for that id.
void printParameters(const th::Instance& inst) {
    const clap_plugin_params_t* params = inst.params();
    if (!params) return;
    const uint32_t n = params->count(inst.plugin());
    std::printf("\n%u parameters:\n", n);
    for (uint32_t k = 0; k < n; ++k) {
        clap_param_info_t info{};
        if (!params->get_info(inst.plugin(), k, &info)) continue;
        std::printf("%3u  %-34s %9s .. %-9s default %-9s flags 0x%x\n", info.id, info.name,
                    inst.text(info.id, info.min_value).c_str(),
                    inst.text(info.id, info.max_value).c_str(),
                    inst.text(info.id, info.default_value).c_str(), info.flags);
    }
}

} // namespace

const char* const kUsage =
    "usage: trevak-info [PLUGIN.clap]\n"
    "\n"
    "Loads a CLAP plug-in the way a host does and prints its descriptors and every\n"
    "parameter with its range, default and flags. Without PLUGIN.clap it loads the\n"
    "plug-in of this build:\n"
    "  " TREVAK_CLAP_PATH "\n";

// At most one plug-in path is accepted; with none, the plug-in of this build is loaded. Exit
// status is 2 for bad arguments, 1 when loading or instantiating throws, and 0 otherwise.
int main(int argc, char** argv) {
    const char* path = TREVAK_CLAP_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "trevak-info: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
        // Help and options return at once, so i > 1 here means an earlier argument was already
        // taken as the path.
        if (i > 1) {
            std::fprintf(stderr, "trevak-info: one plug-in file only (see --help)\n");
            return 2;
        }
        path = argv[i];
    }
    try {
        th::Library lib(path);
        th::Host host;
        std::printf("%s: %u plug-in(s)\n", path, lib.pluginCount());
        // Each plug-in's descriptor is printed before its Instance is created, so a failing
        // instantiation still shows the descriptor before the error. Each Instance is destroyed at
        // the end of its iteration.
        for (uint32_t k = 0; k < lib.pluginCount(); ++k) {
            const clap_plugin_descriptor_t* d = lib.descriptor(k);
            std::printf("\n");
            printDescriptor(*d);
            th::Instance inst(lib, host, d->id);
            printParameters(inst);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevak-info: %s\n", e.what());
        return 1;
    }
}
