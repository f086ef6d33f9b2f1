#pragma once
// The panel picture, a baseline JPEG of 2850 x 240 pixels, compiled into the library from
// resources/panel.jpg at build time.

#include <cstddef>

extern const unsigned char TREVAKPANEL_JPG[];
extern const std::size_t TREVAKPANEL_JPG_SIZE;
