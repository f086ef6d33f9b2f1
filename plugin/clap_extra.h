// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Pieces of the CLAP 1.2 interface that older header copies (such as Debian's dpf-source, 1.1.1)
// do not carry. The layouts are those of the published interface; the ABI is stable across 1.x.
// A newer CLAP SDK given to the build supplies them itself and these declarations step aside.

#include <clap/ext/params.h>
#include <clap/plugin.h>
#include <clap/version.h>
#include <cstdint>

#if __has_include(<clap/ext/tail.h>)
#include <clap/ext/tail.h>
#else
static const char CLAP_EXT_TAIL[] = "clap.tail";
extern "C" {
typedef struct clap_plugin_tail {
    // Tail length in samples; UINT32_MAX means infinite.
    uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;
}
#endif

#if __has_include(<clap/ext/configurable-audio-ports.h>)
#include <clap/ext/configurable-audio-ports.h>
#else
static const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS[] = "clap.configurable-audio-ports/1";
static const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT[] = "clap.configurable-audio-ports.draft1";
extern "C" {
typedef struct clap_audio_port_configuration_request {
    bool is_input;
    uint32_t port_index;
    uint32_t channel_count;
    const char* port_type;
    const void* port_details;
} clap_audio_port_configuration_request_t;

typedef struct clap_plugin_configurable_audio_ports {
    bool (*can_apply_configuration)(const clap_plugin_t* plugin,
                                    const clap_audio_port_configuration_request_t* requests,
                                    uint32_t request_count);
    bool (*apply_configuration)(const clap_plugin_t* plugin,
                                const clap_audio_port_configuration_request_t* requests,
                                uint32_t request_count);
} clap_plugin_configurable_audio_ports_t;
}
#endif

// The "enum" parameter flag arrived with CLAP 1.2, together with the configurable audio ports.
#if __has_include(<clap/ext/configurable-audio-ports.h>)
static constexpr uint32_t TREVAK_PARAM_IS_ENUM = CLAP_PARAM_IS_ENUM;
#else
static constexpr uint32_t TREVAK_PARAM_IS_ENUM = 1u << 16;
#endif
