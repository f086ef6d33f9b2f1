# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Turns a binary file into a C++ source that defines it as a byte array.
# Usage: cmake -DIN=<file> -DOUT=<source.cpp> -DNAME=<symbol> -P embed.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# 24 bytes per line keeps the generated file readable in an editor.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}"
  "// Generated from ${IN} at build time; do not edit.\n"
  "#include \"resources/panel_jpg.h\"\n"
  "extern const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
  "extern const std::size_t ${NAME}_SIZE = ${size};\n")
