// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// Parameters addressed by name on the command line: the plug-in's own names, ranges, labels and
// text conversion, read through the CLAP params extension. Main thread, instance not active.

#include "host/clap_host.h"
#include "tools/render/options.h"
#include "tools/render/value_text.h"

#include <optional>
#include <string>
#include <vector>

namespace tr {

struct ParamInfo {
    clap_param_info_t info;
    std::vector<std::string> labels; // display texts of a stepped parameter's steps, else empty
};

// A resolved setting: what goes into a parameter value event.
struct ParamValue {
    clap_id id;
    void* cookie;
    double value;
    std::string name;
};

class ParamTable {
  public:
    explicit ParamTable(const th::Instance& inst);

    const std::vector<ParamInfo>& all() const { return params_; }

    // Finds the parameter, reads the text strictly (a number, optionally with the parameter's unit,
    // or a label in any case; see value_text.h), converts it with the plug-in's text_to_value and
    // checks the range. Throws RenderError with one line that names what is wrong and lists the
    // valid forms.
    ParamValue resolve(const Assignment& a) const;

    // "name  min .. max  default D  [labels]" lines for --list.
    std::string listing() const;

    // The plug-in's display text for a value.
    std::string text(clap_id id, double value) const;

  private:
    const ParamInfo& find(const std::string& name) const;
    std::optional<Unit> unitOf(const ParamInfo& p) const;
    std::string validForms(const ParamInfo& p, const std::optional<Unit>& unit) const;
    std::optional<std::string> canonical(const ParamInfo& p, const std::string& typed,
                                         const std::optional<Unit>& unit) const;

    const th::Instance& inst_;
    std::vector<ParamInfo> params_;
};

// Applies the values through the params flush callback (instance inactive), so that activation
// already sees them, and returns them as an input event list for the first processed block.
void flushValues(const th::Instance& inst, const std::vector<ParamValue>& values,
                 th::InputEvents& events);

} // namespace tr
