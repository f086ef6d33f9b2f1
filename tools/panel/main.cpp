// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Draws the static front panel and writes it as the baseline JPEG the editor embeds:
//   trevak-panel resources/panel.jpg [preview.png]   (see --help)
// The artwork is drawn entirely here with cairo; no picture from anywhere else goes into it.

#include "editor/layout.h"
#include "tools/panel/artwork.h"
#include "tools/panel/jpeg_out.h"

#include <cairo.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: trevak-panel PANEL.jpg [PREVIEW.png]\n"
    "\n"
    "Draws the static front panel with cairo and writes it as the baseline JPEG the\n"
    "editor embeds (resources/panel.jpg), and optionally as a PNG preview.\n";

int usageError(const char* why) {
    std::fprintf(stderr, "trevak-panel: %s (see --help)\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.size() > 1 && a[0] == '-') return usageError(("unknown option " + a).c_str());
        files.push_back(a);
    }
    if (files.empty()) return usageError("no output file given");
    if (files.size() > 2) return usageError("at most two files: PANEL.jpg and PREVIEW.png");
    const int w = static_cast<int>(trevakgui::kPanelW), h = static_cast<int>(trevakgui::kPanelH);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(img);
    panelgen::drawPanel(cr);
    cairo_destroy(cr);
    int rc = 0;
    if (!panelgen::writeJpeg(img, files[0].c_str(), 90)) {
        std::fprintf(stderr, "trevak-panel: cannot write %s\n", files[0].c_str());
        rc = 1;
    }
    if (files.size() == 2 &&
        cairo_surface_write_to_png(img, files[1].c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "trevak-panel: cannot write %s\n", files[1].c_str());
        rc = 1;
    }
    cairo_surface_destroy(img);
    return rc;
}
