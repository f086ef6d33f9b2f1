// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/param_args.h"

#include "tools/render/errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tr {

namespace {

// Stepped parameters with at most this many steps get their step texts listed as labels.
constexpr double kMaxLabels = 64;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

bool startsWithNumber(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return end != s && std::isfinite(v);
}

bool startsWithLabel(const std::string& text, const std::vector<std::string>& labels) {
    for (const std::string& l : labels)
        if (!l.empty() && text.compare(0, l.size(), l) == 0) return true;
    return false;
}

std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& item : items) s += (s.empty() ? "" : ", ") + item;
    return s;
}

} // namespace

ParamTable::ParamTable(const th::Instance& inst) : inst_(inst) {
    const clap_plugin_params_t* p = inst.params();
    if (!p) return;
    const uint32_t n = p->count(inst.plugin());
    for (uint32_t k = 0; k < n; ++k) {
        ParamInfo pi{};
        if (!p->get_info(inst.plugin(), k, &pi.info)) continue;
        pi.info.name[sizeof pi.info.name - 1] = '\0';  // a plug-in may fill the field to the end
        const clap_param_info_t& i = pi.info;
        const bool stepped = (i.flags & CLAP_PARAM_IS_STEPPED) != 0;
        if (stepped && i.max_value - i.min_value <= kMaxLabels)
            for (double v = std::ceil(i.min_value); v <= i.max_value; ++v)
                pi.labels.push_back(text(i.id, v));
        params_.push_back(std::move(pi));
    }
}

std::string ParamTable::text(clap_id id, double value) const {
    char buf[256] = {};
    const clap_plugin_params_t* p = inst_.params();
    if (!p || !p->value_to_text(inst_.plugin(), id, value, buf, sizeof buf)) {
        std::snprintf(buf, sizeof buf, "%g", value);
    }
    return buf;
}

const ParamInfo& ParamTable::find(const std::string& name) const {
    for (const ParamInfo& p : params_)
        if (name == p.info.name) return p;
    std::vector<std::string> names;
    for (const ParamInfo& p : params_) names.push_back(quoted(p.info.name));
    if (names.empty())
        throw RenderError("unknown parameter " + quoted(name) + ": the plug-in has no parameters");
    throw RenderError("unknown parameter " + quoted(name) + "; valid names: " + joined(names));
}

ParamValue ParamTable::resolve(const Assignment& a) const {
    const ParamInfo& p = find(a.name);
    const clap_param_info_t& i = p.info;
    if (i.flags & CLAP_PARAM_IS_READONLY)
        throw RenderError("parameter " + quoted(a.name) + " is read-only");

    const std::string range = text(i.id, i.min_value) + " .. " + text(i.id, i.max_value);
    const std::string expected =
        p.labels.empty() ? "a number in " + range : "one of " + joined(p.labels) + " or a number";
    // Plug-ins' text conversions accept anything (text without digits reads as 0), so the tool
    // checks that the text at least starts like a value before trusting the conversion.
    if (!startsWithNumber(a.text) && !startsWithLabel(a.text, p.labels))
        throw RenderError("bad value " + quoted(a.text) + " for " + quoted(a.name) + ": expected " +
                          expected);

    double v = 0;
    if (!inst_.params()->text_to_value(inst_.plugin(), i.id, a.text.c_str(), &v))
        throw RenderError("the plug-in does not accept " + quoted(a.text) + " for " +
                          quoted(a.name));
    const double slack = 1e-9 * std::fmax(1.0, i.max_value - i.min_value);
    if (!std::isfinite(v) || v < i.min_value - slack || v > i.max_value + slack)
        throw RenderError("value " + quoted(a.text) + " for " + quoted(a.name) +
                          " is outside its range " + range);
    return {i.id, i.cookie, std::fmin(std::fmax(v, i.min_value), i.max_value), i.name};
}

std::string ParamTable::listing() const {
    std::string out;
    char line[1024];
    for (const ParamInfo& p : params_) {
        const clap_param_info_t& i = p.info;
        std::snprintf(line, sizeof line, "%-34s %10s .. %-10s default %s", i.name,
                      text(i.id, i.min_value).c_str(), text(i.id, i.max_value).c_str(),
                      text(i.id, i.default_value).c_str());
        out += line;
        if (!p.labels.empty()) out += "  (" + joined(p.labels) + ")";
        if (i.flags & CLAP_PARAM_IS_READONLY) out += "  read-only";
        out += "\n";
    }
    return out;
}

void flushValues(const th::Instance& inst, const std::vector<ParamValue>& values,
                 th::InputEvents& events) {
    events.clear();
    for (const ParamValue& v : values) {
        clap_event_param_value_t ev{};
        ev.header = {sizeof ev, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        ev.param_id = v.id;
        ev.cookie = v.cookie;
        ev.note_id = -1;
        ev.port_index = -1;
        ev.channel = -1;
        ev.key = -1;
        ev.value = v.value;
        events.raw(&ev);
    }
    const clap_plugin_params_t* p = inst.params();
    if (p && !values.empty()) {
        th::OutputEvents ignored;
        p->flush(inst.plugin(), events.clap(), ignored.clap());
    }
}

} // namespace tr
