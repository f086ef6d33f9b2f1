// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// A host that offers no extensions, enough to create instances from the shell's own objects.

#include "plugin/clap_api.h"

inline const clap_host_t* bareHost() {
    static const clap_host_t host = {
        CLAP_VERSION_INIT, nullptr, "fuzz", "mossgrove", "", "1.0",
        [](const clap_host_t*, const char*) -> const void* { return nullptr; },
        [](const clap_host_t*) {}, [](const clap_host_t*) {}, [](const clap_host_t*) {},
    };
    return &host;
}
