// The gui and timer extensions. The editor itself comes later; until then the plug-in offers the
// gui extension but reports that no editor can be created.

#include <cmath>
#include <cstring>

#include "plugin/callbacks.h"
#include "plugin/plugin.h"

namespace {

bool g_supported(const clap_plugin_t*, const char* api, bool floating) {
    return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !floating;
}

bool g_preferred(const clap_plugin_t*, const char** api, bool* floating) {
    if (!api || !floating) return false;
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

bool g_create(const clap_plugin_t*, const char*, bool) { return false; }
void g_destroy(const clap_plugin_t*) {}
bool g_set_scale(const clap_plugin_t*, double) { return false; }

bool g_get_size(const clap_plugin_t* p, uint32_t* w, uint32_t* h) {
    if (!w || !h) return false;
    const Plugin& pl = *self(p);
    *w = static_cast<uint32_t>(std::lround(pl.guiWidth));
    *h = static_cast<uint32_t>(std::lround(pl.guiHeight));
    return true;
}

bool g_can_resize(const clap_plugin_t*) { return true; }

bool g_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
    if (!hints) return false;
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = 2850;
    hints->aspect_ratio_height = 458;
    return true;
}

bool g_adjust_size(const clap_plugin_t*, uint32_t* w, uint32_t* h) {
    if (!w || !h) return false;
    double width = *w;
    if (width >= 2600) width = 2600;
    if (width <= 700) width = 700;
    *w = static_cast<uint32_t>(std::lround(width));
    *h = static_cast<uint32_t>(std::lround(width * 458.5 / 2850));
    return true;
}

bool g_set_size(const clap_plugin_t* p, uint32_t w, uint32_t h) {
    Plugin& pl = *self(p);
    pl.guiWidth = w;
    pl.guiHeight = h;
    return true;
}

bool g_set_parent(const clap_plugin_t*, const clap_window_t*) { return false; }
bool g_set_transient(const clap_plugin_t*, const clap_window_t*) { return false; }
void g_suggest_title(const clap_plugin_t*, const char*) {}
bool g_show(const clap_plugin_t*) { return false; }
bool g_hide(const clap_plugin_t*) { return false; }

void on_timer(const clap_plugin_t*, clap_id) {}

} // namespace

void destroyEditor(Plugin&) {}

const clap_plugin_gui_t EXT_GUI = {
    g_supported, g_preferred, g_create,      g_destroy,     g_set_scale,
    g_get_size,  g_can_resize, g_resize_hints, g_adjust_size, g_set_size,
    g_set_parent, g_set_transient, g_suggest_title, g_show, g_hide,
};
const clap_plugin_timer_support_t EXT_TIMER = {on_timer};
