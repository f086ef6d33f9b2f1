// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Audio files through libsndfile. Main thread only; errors are RenderError with one line of text.

#include "tools/render/audio.h"

#include <string>

namespace tr {

// Reads any file libsndfile understands (WAV, AIFF, FLAC, ...) into planar floats.
Audio readAudio(const std::string& path);

// Writes a 32-bit float WAV file (IEEE float, with a complete fmt chunk) with the audio's rate and
// channel count.
void writeWav(const std::string& path, const Audio& audio);

} // namespace tr
