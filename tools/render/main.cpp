// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// trevak-render: renders audio offline through a CLAP effect (ours by default) and writes the
// result as WAV, optionally with a picture of the waveforms and the echo taps. See --help.

#include "tools/render/errors.h"
#include "tools/render/options.h"
#include "tools/render/render_job.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        const tr::Options o = tr::parseOptions(argc, argv, TREVAK_CLAP_PATH);
        if (o.help)
            std::fputs(tr::usageText(TREVAK_CLAP_PATH).c_str(), stdout);
        else if (o.listPresets)
            tr::listPresets(o);
        else if (o.list)
            tr::listParameters(o);
        else
            tr::runRender(o);
        return 0;
    } catch (const tr::UsageError& e) {
        std::fprintf(stderr, "trevak-render: %s (see --help)\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevak-render: %s\n", e.what());
        return 1;
    }
}
