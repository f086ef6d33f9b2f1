#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Builds the plug-in, installs it into ~/.clap where CLAP hosts look, and does its main job: renders
# the built-in demo phrase through the installed plug-in to out/demo.wav and out/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTREVAK_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
cmake --install build/release >/dev/null
plugin="$HOME/.clap/trevak-mirvalde.clap"
echo "installed: $plugin"
mkdir -p out
build/release/tools/render/trevak-render --plugin "$plugin" --demo \
  --out out/demo.wav --png out/demo.png
echo "the demo is in $PWD/out: demo.wav (listen) and demo.png (waveforms and echo taps)"
