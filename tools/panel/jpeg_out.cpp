// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/panel/jpeg_out.h"

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace panelgen {

// Expects a CAIRO_FORMAT_RGB24 image surface, whose pixel memory it reads directly.
bool writeJpeg(cairo_surface_t* img, const char* path, int quality) {
    // The flush makes drawing still pending in cairo reach the memory read below.
    cairo_surface_flush(img);
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    FILE* f = std::fopen(path, "wb");
    // Returning here happens before any libjpeg state exists, so there is nothing to clean up.
    if (!f) return false;

    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set.
    // Quality is set after it, since the defaults would overwrite it.
    jpeg_set_defaults(&c);  // baseline, Huffman-coded, 4:2:0
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        // RGB24 pixels are native 32-bit words 0x00RRGGBB.
        const auto* px = reinterpret_cast<const uint32_t*>(data + c.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            row[3 * x + 0] = (px[x] >> 16) & 0xff;
            row[3 * x + 1] = (px[x] >> 8) & 0xff;
            row[3 * x + 2] = px[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The result comes from fclose, so a failed final flush also returns false.
    return std::fclose(f) == 0;
}

} // namespace panelgen
