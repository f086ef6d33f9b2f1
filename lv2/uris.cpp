// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "lv2/uris.h"

#include <vector>

#include "lv2/clap_instance.h"

namespace tlv2 {

std::string pluginUri(const char* clapId) {
    // The id is dot-separated: domain labels in reverse order, then the product name.
    std::vector<std::string> labels;
    std::string label;
    // Each dot closes a label, so two dots in a row push an empty label. The text after the last
    // dot stays in label and becomes the product name.
    for (const char* c = clapId; *c; ++c) {
        if (*c == '.') {
            labels.push_back(label);
            label.clear();
        } else {
            label += *c;
        }
    }
    std::string domain;
    // Joining the labels from last to first gives the domain: com, mossgrove becomes
    // mossgrove.com. An id with no dot leaves the domain empty.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        domain += (domain.empty() ? "" : ".") + *it;
    return "https://" + domain + "/lv2/" + label;
}

// Both URIs add a fragment to the plug-in URI, so they change whenever the id changes.
std::string uiUri(const char* clapId) { return pluginUri(clapId) + "#ui"; }
std::string stateKeyUri(const char* clapId) { return pluginUri(clapId) + "#state"; }

const char* ourPluginUri() {
    // A function-local static is built once, thread-safely, on the first call; the returned
    // pointer stays valid until the process exits.
    static const std::string uri = pluginUri(clapPluginId().c_str());
    return uri.c_str();
}

const char* ourUiUri() {
    static const std::string uri = uiUri(clapPluginId().c_str());
    return uri.c_str();
}

const char* ourStateKeyUri() {
    static const std::string uri = stateKeyUri(clapPluginId().c_str());
    return uri.c_str();
}

} // namespace tlv2
