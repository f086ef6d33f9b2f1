// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/param_args.h"

#include "tools/render/errors.h"
#include "tools/render/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tr {

namespace {

// Stepped parameters with at most this many steps get their step texts listed as labels.
constexpr double kMaxLabels = 64;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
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

// The unit a number may carry: the one the plug-in shows in its display text, else the one its
// name gives in parentheses. A parameter with labels has none (its labels may hold units, as
// "50 Hz" does, and are matched whole).
std::optional<Unit> ParamTable::unitOf(const ParamInfo& p) const {
    if (!p.labels.empty()) return std::nullopt;
    if (auto u = unitOfDisplay(text(p.info.id, p.info.default_value))) return u;
    return unitOfName(p.info.name);
}

std::string ParamTable::validForms(const ParamInfo& p, const std::optional<Unit>& unit) const {
    const clap_param_info_t& i = p.info;
    if (!p.labels.empty()) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "a number from %g to %g", i.min_value, i.max_value);
        return "one of " + joined(p.labels) + " (in any case) or " + numbers;
    }
    const std::string range = text(i.id, i.min_value) + " .. " + text(i.id, i.max_value);
    if (!unit) return "a number in " + range;
    return "a number in " + range + ", optionally followed by " + unitForms(*unit);
}

// The text handed to the plug-in's own conversion: a label exactly as the plug-in shows it, or
// the number in the parameter's own unit, written the way its display text writes it.
std::optional<std::string> ParamTable::canonical(const ParamInfo& p, const std::string& typed,
                                                 const std::optional<Unit>& unit) const {
    if (const auto k = labelIndex(typed, p.labels)) return p.labels[*k];
    const std::optional<double> v = numberInUnit(typed, unit);
    if (!v) return std::nullopt;
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", *v);
    const std::optional<Unit> shown =
        p.labels.empty() ? unitOfDisplay(text(p.info.id, p.info.default_value)) : std::nullopt;
    return shown ? number + shown->separator + shown->symbol : std::string(number);
}

ParamValue ParamTable::resolve(const Assignment& a) const {
    const ParamInfo& p = find(a.name);
    const clap_param_info_t& i = p.info;
    if (i.flags & CLAP_PARAM_IS_READONLY)
        throw RenderError("parameter " + quoted(a.name) + " is read-only");

    const std::optional<Unit> unit = unitOf(p);
    const std::string expected = validForms(p, unit);
    const std::optional<std::string> canon = canonical(p, a.text, unit);
    if (!canon)
        throw RenderError("bad value " + quoted(a.text) + " for " + quoted(a.name) + ": expected " +
                          expected);

    // A number typed outside the range is refused here: plug-ins (ours among them) limit what
    // their text conversion reads to the range, which would hide the typo.
    const std::optional<double> typed =
        labelIndex(a.text, p.labels) ? std::nullopt : numberInUnit(a.text, unit);
    double v = 0;
    if (!inst_.params()->text_to_value(inst_.plugin(), i.id, canon->c_str(), &v))
        throw RenderError("the plug-in does not accept " + quoted(*canon) + " for " +
                          quoted(a.name));
    const double slack = 1e-9 * std::fmax(1.0, i.max_value - i.min_value);
    auto outside = [&](double x) { return x < i.min_value - slack || x > i.max_value + slack; };
    if (!std::isfinite(v) || outside(v) || (typed && outside(*typed)))
        throw RenderError("value " + quoted(a.text) + " for " + quoted(a.name) +
                          " is outside its range " + text(i.id, i.min_value) + " .. " +
                          text(i.id, i.max_value) +
                          (p.labels.empty() ? "" : "; expected " + expected));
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
