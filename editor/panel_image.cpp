// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Decodes the panel picture embedded in the library into a cairo image surface. Done once per
// editor object; frames only blit a scaled copy of it.

#include <cairo.h>

#include <cstdint>

#include "editor/gui.h"
#include "resources/panel_jpg.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace trevakgui {

cairo_surface_t* decodePanel() {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(TREVAKPANEL_JPG, static_cast<int>(TREVAKPANEL_JPG_SIZE),
                                         &w, &h, &channels, 3);
    if (!rgb) return nullptr;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        stbi_image_free(rgb);
        return nullptr;
    }
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y) {
        // RGB24 pixels are native 32-bit words 0xFFRRGGBB: bytes B, G, R, 255 on this machine.
        const stbi_uc* src = rgb + static_cast<size_t>(y) * w * 3;
        unsigned char* dst = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            dst[4 * x + 0] = src[3 * x + 2];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x + 0];
            dst[4 * x + 3] = 255;
        }
    }
    cairo_surface_mark_dirty(img);
    stbi_image_free(rgb);
    return img;
}

} // namespace trevakgui
