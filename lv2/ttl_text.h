// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Pieces of Turtle text shared by the bundle's files.

#include <string>

namespace tlv2 {

// The @prefix lines every file of the bundle starts with.
const char* ttlPrefixes();

// A Turtle string literal.
std::string quoted(const std::string& s);

// The shortest text that reads back as the same double, always with a decimal point or an
// exponent so that Turtle reads a number with a fraction rather than an integer.
std::string number(double v);

} // namespace tlv2
