// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/wav_io.h"

#include "tools/render/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sndfile.h>
#include <vector>

namespace tr {

namespace {

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// Frames moved per read or write call, so that long files never need a second interleaved copy.
constexpr size_t kChunk = 8192;

constexpr uint16_t kWaveFormatIeeeFloat = 3;
// RIFF, WAVE, fmt (8 + 18), fact (8 + 4) and the data chunk's header.
constexpr uint64_t kHeaderBytes = 12 + 26 + 12 + 8;
constexpr uint64_t kMaxRiffData = 0xffffffffull - kHeaderBytes;

// A WAV header assembled little-endian, whatever the machine's byte order.
struct Bytes {
    std::vector<unsigned char> bytes;
    Bytes& tag(const char (&t)[5]) {
        bytes.insert(bytes.end(), t, t + 4);
        return *this;
    }
    Bytes& u16(uint16_t v) {
        for (int k = 0; k < 2; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
        return *this;
    }
};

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
    std::vector<float> chunk(kChunk * nch);
    for (;;) {
        const sf_count_t got = sf_readf_float(f.get(), chunk.data(), sf_count_t(kChunk));
        if (got <= 0) break;
        for (size_t c = 0; c < nch; ++c)
            for (sf_count_t i = 0; i < got; ++i)
                a.channels[c].push_back(chunk[static_cast<size_t>(i) * nch + c]);
    }
    if (sf_error(f.get()) != SF_ERR_NO_ERROR)
        throw RenderError("cannot read " + path + ": " + sf_strerror(f.get()));
    return a;
}

// The file is written here rather than by libsndfile, whose float WAV header has a fmt chunk
// without the extension size field that every non-PCM format carries (sox warns "wave header
// missing extended part of fmt chunk"), while its WAVE_FORMAT_EXTENSIBLE header draws the same
// warning from sox. This header is the plain one of the WAV format for IEEE float: an 18-byte fmt
// chunk with an extension size of 0 and the fact chunk with the frame count.
void writeWav(const std::string& path, const Audio& audio) {
    if (audio.channelCount() == 0) throw RenderError("nothing to write to " + path);
    const size_t nch = audio.channelCount();
    const size_t frames = audio.frames();
    const uint64_t dataBytes = uint64_t(frames) * nch * sizeof(float);
    if (dataBytes > kMaxRiffData || nch > 0xffff)
        throw RenderError("cannot write " + path + ": too long for a WAV file (4 GiB at most)");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) throw RenderError("cannot write " + path + ": " + std::strerror(errno));
    const auto rate = static_cast<uint32_t>(audio.rate);
    const auto blockAlign = static_cast<uint16_t>(nch * sizeof(float));
    Bytes h;
    h.tag("RIFF").u32(static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes)).tag("WAVE");
    h.tag("fmt ").u32(18).u16(kWaveFormatIeeeFloat).u16(static_cast<uint16_t>(nch)).u32(rate);
    h.u32(rate * blockAlign).u16(blockAlign).u16(32).u16(0);
    h.tag("fact").u32(4).u32(static_cast<uint32_t>(frames));
    h.tag("data").u32(static_cast<uint32_t>(dataBytes));
    bool ok = std::fwrite(h.bytes.data(), 1, h.bytes.size(), f.get()) == h.bytes.size();

    std::vector<float> chunk(kChunk * nch);
    for (size_t start = 0; ok && start < frames; start += kChunk) {
        const size_t n = std::min(kChunk, frames - start);
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < nch; ++c) chunk[i * nch + c] = audio.channels[c][start + i];
        ok = std::fwrite(chunk.data(), sizeof(float) * nch, n, f.get()) == n;
    }
    // Closing flushes the buffer; a full disk shows up here.
    const bool closed = std::fclose(f.release()) == 0;
    if (!ok || !closed) throw RenderError("cannot write " + path + ": " + std::strerror(errno));
}

} // namespace tr
