// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// trevak-info [PLUGIN.clap]: loads a CLAP plug-in the way a host does and prints what a host
// learns before activating it: the descriptor and every parameter with its range and default.

#include <cstdio>
#include <exception>

#include "tools/host/clap_host.h"

namespace {

void printDescriptor(const clap_plugin_descriptor_t& d) {
    std::printf("id:          %s\nname:        %s\nvendor:      %s\nversion:     %s\n", d.id, d.name,
                d.vendor ? d.vendor : "", d.version ? d.version : "");
    std::printf("clap:        %u.%u.%u\nfeatures:   ", d.clap_version.major, d.clap_version.minor,
                d.clap_version.revision);
    for (const char* const* f = d.features; f && *f; ++f) std::printf(" %s", *f);
    std::printf("\ndescription: %s\n", d.description ? d.description : "");
}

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

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : TREVAK_CLAP_PATH;
    try {
        th::Library lib(path);
        th::Host host;
        std::printf("%s: %u plug-in(s)\n", path, lib.pluginCount());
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
