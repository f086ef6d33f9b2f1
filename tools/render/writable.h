// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Checks that an output file can be written before minutes of rendering go into it.

#include <string>

namespace tr {

// Throws RenderError ("cannot write PATH: reason") unless PATH can be opened for writing. An
// existing file is left as it is (not truncated); a file that did not exist is removed again.
void checkWritable(const std::string& path);

} // namespace tr
