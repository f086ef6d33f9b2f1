// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Feeds arbitrary bytes to the state loader through streams that move an arbitrary number of bytes
// per call. Whatever arrives, every parameter must end finite and inside its range, and a save of
// the result must load back to the same values.

#include <cstdint>
#include <cstring>
#include <string>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "tests/fuzz/bare_host.h"

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const clap_plugin_t* p = create(nullptr, bareHost(), DESC.id);
    const auto* state = static_cast<const clap_plugin_state_t*>(p->get_extension(p, CLAP_EXT_STATE));
    Reader r{data + 1, size - 1, 0, chunk};
    const clap_istream_t in{&r, readSome};
    if (state->load(p, &in)) {
        checkRanges(*self(p));
        std::string text;
        const clap_ostream_t out{&text, writeAll};
        if (!state->save(p, &out)) __builtin_trap();
        double before[kParamCount];
        for (int id = 0; id < kParamCount; ++id) before[id] = self(p)->params[id].load();
        Reader again{reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0, 7};
        const clap_istream_t in2{&again, readSome};
        if (!state->load(p, &in2)) __builtin_trap();
        for (int id = 0; id < kParamCount; ++id)
            if (std::memcmp(&before[id], &self(p)->params[id], sizeof(double)) != 0) __builtin_trap();
    }
    p->destroy(p);
    return 0;
}
