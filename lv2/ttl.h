// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#pragma once
// The bundle's Turtle files, written from what the CLAP plug-in itself reports through its ABI:
// descriptor, parameter names, ranges, defaults, flags and value texts. Nothing is kept by hand.

#include <string>

namespace tlv2 {

class ClapInstance;

// manifest.ttl: the plug-in and its editor, both in the given binary file.
std::string manifestTtl(const ClapInstance& clap, const std::string& binaryName,
                        const std::string& dataName);
// The plug-in description: ports, features, state, the editor.
std::string pluginTtl(const ClapInstance& clap);

// The factory presets as pset:Preset resources, with every port's value; and the manifest
// entries that point hosts to them in the named file.
std::string presetsTtl(const ClapInstance& clap);
std::string presetManifestTtl(const ClapInstance& clap, const std::string& presetsName);
std::string presetUri(const char* clapId, int preset);

// A port symbol from a parameter name: the words before any "(", lower case, joined by "_".
std::string symbolOf(const std::string& name);

} // namespace tlv2
