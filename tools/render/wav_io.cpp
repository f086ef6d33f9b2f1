// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/wav_io.h"

#include "tools/render/errors.h"

#include <algorithm>
#include <memory>
#include <sndfile.h>
#include <vector>

namespace tr {

namespace {

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// Frames moved per libsndfile call, so that long files never need a second interleaved copy.
constexpr sf_count_t kChunk = 8192;

} // namespace

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    File f(sf_open(path.c_str(), SFM_READ, &info));
    if (!f) throw RenderError("cannot read " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw RenderError(path + " has no audio channels");

    const size_t nch = static_cast<size_t>(info.channels);
    Audio a;
    a.rate = info.samplerate;
    a.channels.assign(nch, {});
    std::vector<float> chunk(static_cast<size_t>(kChunk) * nch);
    for (;;) {
        const sf_count_t got = sf_readf_float(f.get(), chunk.data(), kChunk);
        if (got <= 0) break;
        for (size_t c = 0; c < nch; ++c)
            for (sf_count_t i = 0; i < got; ++i)
                a.channels[c].push_back(chunk[static_cast<size_t>(i) * nch + c]);
    }
    if (sf_error(f.get()) != SF_ERR_NO_ERROR)
        throw RenderError("cannot read " + path + ": " + sf_strerror(f.get()));
    return a;
}

void writeWav(const std::string& path, const Audio& audio) {
    if (audio.channelCount() == 0) throw RenderError("nothing to write to " + path);
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.rate);
    info.channels = static_cast<int>(audio.channelCount());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    File f(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!f) throw RenderError("cannot write " + path + ": " + sf_strerror(nullptr));

    const size_t nch = audio.channelCount();
    const size_t frames = audio.frames();
    std::vector<float> chunk(static_cast<size_t>(kChunk) * nch);
    for (size_t start = 0; start < frames; start += kChunk) {
        const size_t n = std::min<size_t>(kChunk, frames - start);
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < nch; ++c) chunk[i * nch + c] = audio.channels[c][start + i];
        if (sf_writef_float(f.get(), chunk.data(), static_cast<sf_count_t>(n)) !=
            static_cast<sf_count_t>(n))
            throw RenderError("cannot write " + path + ": " + sf_strerror(f.get()));
    }
    // Closing flushes the header; a full disk shows up here.
    if (sf_close(f.release()) != 0) throw RenderError("cannot finish " + path);
}

} // namespace tr
