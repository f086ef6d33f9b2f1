// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Parameter text from the user (text_to_value) and display texts of arbitrary values into buffers
// of arbitrary size (value_to_text): nothing may read or write out of bounds, the display text
// must always be terminated inside the buffer, an accepted text gives a finite value inside the
// parameter's range, and the display text of that value is accepted again.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"
#include "tests/fuzz/bare_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const clap_plugin_t* p = create(nullptr, bareHost(), DESC.id);
    static const auto* params =
        static_cast<const clap_plugin_params_t*>(p->get_extension(p, CLAP_EXT_PARAMS));
    if (size < 10) return 0;
    const clap_id id = data[0] % 27;  // includes ids that do not exist
    const uint32_t bufSize = data[1] % 40;
    double value;
    std::memcpy(&value, data + 2, sizeof value);

    const std::string text(reinterpret_cast<const char*>(data + 10), size - 10);
    double parsed = 0;
    const bool ok = params->text_to_value(p, id, text.c_str(), &parsed);
    if (ok && (id >= 25 || !(parsed >= PD[id].min && parsed <= PD[id].max))) __builtin_trap();

    std::vector<char> buf(bufSize);  // exact size, so ASan sees any overrun
    const bool shown = params->value_to_text(p, id, value, buf.data(), bufSize);
    if (shown != (id < 25)) __builtin_trap();
    if (shown && bufSize > 0 && std::memchr(buf.data(), 0, bufSize) == nullptr) __builtin_trap();
    if (ok) {
        char shownText[64];
        double again = 0;
        if (!params->value_to_text(p, id, parsed, shownText, sizeof shownText) ||
            !params->text_to_value(p, id, shownText, &again))
            __builtin_trap();
        params->value_to_text(p, id, parsed, buf.data(), bufSize);
    }
    return 0;
}
