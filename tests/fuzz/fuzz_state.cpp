// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Feeds arbitrary bytes to the state loader through streams that move an arbitrary number of bytes
// per call. Whatever arrives, every parameter must end finite and inside its range, and a save of
// the result must load back to the same values. The load must succeed exactly when the text holds
// a line that is wholly "id=value" with a known id and a finite number (decided here with the C
// library's strtol and strtod), and a refused load must change nothing at all.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "tests/fuzz/bare_host.h"

namespace {

constexpr size_t kMaxStateBytes = 65536;

struct Reader {
    const uint8_t* data;
    size_t size, pos, chunk;
};

int64_t readSome(const clap_istream_t* s, void* buf, uint64_t max) {
    auto& r = *static_cast<Reader*>(s->ctx);
    size_t n = r.size - r.pos;
    if (n > max) n = max;
    if (n > r.chunk) n = r.chunk;
    std::memcpy(buf, r.data + r.pos, n);
    r.pos += n;
    return static_cast<int64_t>(n);
}

int64_t writeAll(const clap_ostream_t* s, const void* buf, uint64_t size) {
    static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buf), size);
    return static_cast<int64_t>(size);
}

void checkRanges(const Plugin& pl) {
    for (int id = 0; id < kParamCount; ++id) {
        const double v = pl.params[id].load();
        if (!(v >= PD[id].min && v <= PD[id].max)) __builtin_trap();
    }
}

bool blanksFrom(const std::string& s, size_t from) {
    for (size_t k = from; k < s.size(); ++k)
        if (!std::strchr(" \t\v\f\r", s[k]) || s[k] == '\0') return false;
    return true;
}

// Whether one line is wholly "id=value" with a known id and a finite value. A value that strtod
// reads with a range error is left undecided: at the very edge of the double range the plug-in's
// own reader need not agree with the C library.
enum class Line { No, Yes, Undecided };

Line classify(std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return Line::No;
    const std::string key(text.substr(0, eq)), value(text.substr(eq + 1));
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(key.c_str(), &end, 10);
    const size_t keyUsed = static_cast<size_t>(end - key.c_str());
    if (keyUsed == 0 || !blanksFrom(key, keyUsed) || id < 0 || id >= kParamCount) return Line::No;
    errno = 0;
    const double v = std::strtod(value.c_str(), &end);
    const bool rangeError = errno == ERANGE;
    const size_t valueUsed = static_cast<size_t>(end - value.c_str());
    if (valueUsed == 0 || !blanksFrom(value, valueUsed) || !std::isfinite(v)) return Line::No;
    return rangeError ? Line::Undecided : Line::Yes;
}

// The best line of the whole text: Yes beats Undecided beats No.
Line classifyText(std::string_view text) {
    Line best = Line::No;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const Line l = classify(text.substr(0, end));
        if (l == Line::Yes) return l;
        if (l == Line::Undecided) best = l;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return best;
}

// A value other than the default, so that a refused load that reset anything would show.
double notDefault(int id) { return PD[id].def == PD[id].max ? PD[id].min : PD[id].max; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const clap_plugin_t* p = create(nullptr, bareHost(), DESC.id);
    Plugin& pl = *self(p);
    const auto* state = static_cast<const clap_plugin_state_t*>(p->get_extension(p, CLAP_EXT_STATE));
    for (int id = 0; id < kParamCount; ++id) pl.params[id].store(notDefault(id));
    pl.dirty.store(false);

    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Line verdict = text.size() > kMaxStateBytes ? Line::No : classifyText(text);
    Reader r{data + 1, size - 1, 0, chunk};
    const clap_istream_t in{&r, readSome};
    const bool loaded = state->load(p, &in);
    if (verdict == Line::Yes && !loaded) __builtin_trap();
    if (verdict == Line::No && loaded) __builtin_trap();
    if (loaded != pl.dirty.load()) __builtin_trap();
    if (!loaded) {
        for (int id = 0; id < kParamCount; ++id)
            if (pl.params[id].load() != notDefault(id)) __builtin_trap();
    } else {
        checkRanges(pl);
        std::string saved;
        const clap_ostream_t out{&saved, writeAll};
        if (!state->save(p, &out)) __builtin_trap();
        double before[kParamCount];
        for (int id = 0; id < kParamCount; ++id) before[id] = pl.params[id].load();
        Reader again{reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), 0, 7};
        const clap_istream_t in2{&again, readSome};
        if (!state->load(p, &in2)) __builtin_trap();
        for (int id = 0; id < kParamCount; ++id)
            if (std::memcmp(&before[id], &pl.params[id], sizeof(double)) != 0) __builtin_trap();
    }
    p->destroy(p);
    return 0;
}
