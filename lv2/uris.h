// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The URIs of the LV2 face, all derived from the CLAP plug-in id (a reversed domain and a product
// name), so that they stay under the vendor's domain and follow the id.

#include <string>

namespace tlv2 {

// "com.mossgrove.trevak-mirvalde" -> "https://mossgrove.com/lv2/trevak-mirvalde".
std::string pluginUri(const char* clapId);
// The editor's URI, the key of the state property and the magic-eye extension, beside it.
std::string uiUri(const char* clapId);
std::string stateKeyUri(const char* clapId);

// The URIs of our own plug-in (computed once; the strings live until the process ends).
const char* ourPluginUri();
const char* ourUiUri();
const char* ourStateKeyUri();

} // namespace tlv2
