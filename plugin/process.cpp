// The process callback.

#include <cstring>

#include "plugin/callbacks.h"
#include "plugin/events.h"
#include "plugin/plugin.h"

namespace {

void zeroOut(const clap_process_t* proc) {
    for (uint32_t port = 0; port < proc->audio_outputs_count; ++port) {
        const clap_audio_buffer_t& b = proc->audio_outputs[port];
        for (uint32_t ch = 0; ch < b.channel_count; ++ch) {
            if (b.data32 && b.data32[ch])
                std::memset(b.data32[ch], 0, sizeof(float) * proc->frames_count);
            else if (b.data64 && b.data64[ch])
                std::memset(b.data64[ch], 0, sizeof(double) * proc->frames_count);
        }
    }
}

} // namespace

clap_process_status pl_process(const clap_plugin_t* p, const clap_process_t* proc) {
    Plugin& pl = *self(p);
    apply_events(pl, proc->in_events);
    emit_gui(pl, proc->out_events);
    zeroOut(proc);
    return CLAP_PROCESS_CONTINUE;
}
