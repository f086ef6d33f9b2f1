// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Draws the static front panel and writes it as the baseline JPEG the editor embeds:
//   trevak-panel resources/panel.jpg [preview.png]
// The artwork is drawn entirely here with cairo; no picture from anywhere else goes into it.

#include <cairo.h>

#include <cstdio>

#include "editor/layout.h"
#include "tools/panel/artwork.h"
#include "tools/panel/jpeg_out.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <panel.jpg> [preview.png]\n", argv[0]);
        return 2;
    }
    const int w = static_cast<int>(trevakgui::kPanelW), h = static_cast<int>(trevakgui::kPanelH);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(img);
    panelgen::drawPanel(cr);
    cairo_destroy(cr);
    int rc = 0;
    if (!panelgen::writeJpeg(img, argv[1], 90)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        rc = 1;
    }
    if (argc == 3 && cairo_surface_write_to_png(img, argv[2]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        rc = 1;
    }
    cairo_surface_destroy(img);
    return rc;
}
