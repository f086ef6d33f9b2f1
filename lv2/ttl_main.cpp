// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Build step: writes manifest.ttl and the plug-in description into a bundle folder.
// Usage: trevak-lv2-ttl BUNDLE_DIR BINARY_FILE_NAME

#include <cstdio>
#include <exception>
#include <fstream>

#include "lv2/clap_instance.h"
#include "lv2/ttl.h"

namespace {

// The stream is checked after close, so an error while opening, writing or the final flush all
// give false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    f.close();
    return static_cast<bool>(f);
}

} // namespace

// Exit code 2 means wrong arguments, 1 means the plug-in did not start or a file failed, and 0
// means all three files were written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR BINARY_FILE_NAME\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    tlv2::HostHooks hooks;
    // The descriptions are taken from this live instance, created from the bundle directory with
    // HostHooks left as they are.
    tlv2::ClapInstance clap(dir.c_str(), hooks);
    if (!clap.ok()) {
        std::fprintf(stderr, "trevak-lv2-ttl: the plug-in did not start\n");
        return 1;
    }
    try {
        // The manifest names these files, so the names written and the names referred to must
        // match.
        const std::string dataName = "trevak-mirvalde.ttl", presetsName = "presets.ttl";
        // One manifest holds both the plug-in and editor entries and the preset entries.
        const std::string manifest = tlv2::manifestTtl(clap, argv[2], dataName) +
                                     tlv2::presetManifestTtl(clap, presetsName);
        // The || chain stops at the first failed write, so files written before it stay on disk.
        if (!writeFile(dir + "/manifest.ttl", manifest) ||
            !writeFile(dir + "/" + dataName, tlv2::pluginTtl(clap)) ||
            !writeFile(dir + "/" + presetsName, tlv2::presetsTtl(clap))) {
            std::fprintf(stderr, "trevak-lv2-ttl: cannot write into %s\n", dir.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // Reports exceptions from the Turtle builders, such as a duplicate port symbol, a
        // parameter the plug-in does not describe, or a preset it will not load.
        std::fprintf(stderr, "trevak-lv2-ttl: %s\n", e.what());
        return 1;
    }
    return 0;
}
