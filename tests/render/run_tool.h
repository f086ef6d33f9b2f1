// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Runs the built trevak-render as a child process, as a user would (see child_process.h). Also
// writes and reads small WAV fixtures with libsndfile.

#include "tests/support/child_process.h"

#include <sndfile.h>
#include <string>
#include <vector>

namespace rt {

// Runs the built trevak-render.
inline Result run(const std::vector<std::string>& args, const std::string& dir) {
    return runProgram(TREVAK_RENDER_PATH, args, dir);
}

// Writes a 32-bit float WAV; channels[c][frame].
inline bool writeWav(const std::string& path, int rate,
                     const std::vector<std::vector<float>>& channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const size_t frames = channels.front().size();
    std::vector<float> inter(frames * channels.size());
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels.size(); ++c)
            inter[i * channels.size() + c] = channels[c][i];
    const bool ok = sf_writef_float(f, inter.data(), static_cast<sf_count_t>(frames)) ==
                    static_cast<sf_count_t>(frames);
    return sf_close(f) == 0 && ok;
}

struct Wav {
    int rate = 0;
    std::vector<std::vector<float>> channels;
};

inline Wav readWav(const std::string& path) {
    SF_INFO info{};
    Wav w;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return w;
    std::vector<float> inter(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, inter.data(), info.frames);
    sf_close(f);
    w.rate = info.samplerate;
    w.channels.assign(static_cast<size_t>(info.channels), std::vector<float>(size_t(info.frames)));
    for (size_t i = 0; i < size_t(info.frames); ++i)
        for (size_t c = 0; c < w.channels.size(); ++c)
            w.channels[c][i] = inter[i * w.channels.size() + c];
    return w;
}

} // namespace rt
