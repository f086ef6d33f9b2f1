// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Renders one editor frame off-screen to a PNG, exactly as the editor draws it into its window:
//   trevak-frame out.png [--width W] [--level L] [--hover ID] [--drag K] [--status TEXT]
//   [id=value]...
// Parameters not given keep their defaults; e.g. `5=2 8=1` selects SWELL and plays head 3.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/gui.h"
#include "editor/layout.h"

namespace {

struct Options {
    const char* out = nullptr;
    int width = 1640;
    double level = 0;
    int hover = -1, drag = -1;
    std::string status = "CPU 2.1 % of one core \u00b7 48000 Hz";
    std::string preset = "custom";  // what the preset field shows
    double values[trevakgui::kParCount];
};

void defaults(double (&v)[trevakgui::kParCount]) {
    for (int id = 0; id < 20; ++id) v[id] = trevakgui::kKnobDefaults[id];
    for (int j = 0; j < 4; ++j) v[trevakgui::kParHead1 + j] = (j + 1) * trevakgui::kHeadUnitMs;
    v[trevakgui::kParLink] = 0;
}

bool parse(int argc, char** argv, Options& o) {
    defaults(o.values);
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasNext = i + 1 < argc;
        if (!std::strcmp(a, "--width") && hasNext) o.width = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--level") && hasNext) o.level = std::atof(argv[++i]);
        else if (!std::strcmp(a, "--hover") && hasNext) o.hover = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--drag") && hasNext) o.drag = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--status") && hasNext) o.status = argv[++i];
        else if (!std::strcmp(a, "--preset") && hasNext) o.preset = argv[++i];
        else if (const char* eq = std::strchr(a, '=')) {
            const int id = std::atoi(a);
            if (id < 0 || id >= trevakgui::kParCount || eq == a) return false;
            o.values[id] = std::atof(eq + 1);
        } else if (!o.out) o.out = a;
        else return false;
    }
    return o.out && o.width > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s out.png [--width W] [--level L] [--hover ID] [--drag K] "
                     "[--status TEXT] [--preset NAME] [id=value]...\n",
                     argv[0]);
        return 2;
    }
    trevakgui::Gui g;
    g.getValue = [&o](int id) { return id >= 0 && id < trevakgui::kParCount ? o.values[id] : 0.0; };
    g.setValue = [](int, double) {};
    g.statusText = [&o] { return o.status; };
    g.gesture = [](int, bool) {};
    g.presetName = [&o] { return o.preset; };
    g.stepPreset = [](int) {};
    g.width = o.width;
    g.height = static_cast<int>(std::lround(o.width * trevakgui::kHeightPerWidth));
    g.level = o.level;
    g.hover = o.hover;
    g.dragKnob = o.drag;
    g.panel = trevakgui::decodePanel();
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.width, g.height);
    cairo_t* cr = cairo_create(img);
    g.drawTo(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(img, o.out) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(img);
    if (!ok) std::fprintf(stderr, "cannot write %s\n", o.out);
    return ok ? 0 : 1;
}
