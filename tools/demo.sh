#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Builds the plug-in, installs it into ~/.clap where CLAP hosts look, and does its main job: renders
# the built-in demo phrase through the installed plug-in to out/demo.wav and out/demo.png.
# Usage: tools/demo.sh (no options)
set -euo pipefail
case "${1:-}" in
  "") ;;
  -h | --help) echo "usage: tools/demo.sh   (build, install into ~/.clap, render out/demo.wav)"; exit 0 ;;
  *) echo "demo.sh: takes no arguments, not $1 (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTREVAK_TESTS=OFF -DTREVAK_TOOLS=ON \
  >/dev/null
cmake --build build/release -j"$(nproc)"
cmake --install build/release >/dev/null
plugin="$HOME/.clap/trevak-mirvalde.clap"
echo "installed: $plugin"
mkdir -p out
build/release/tools/render/trevak-render --plugin "$plugin" --demo \
  --out out/demo.wav --png out/demo.png
echo "the demo is in $PWD/out: demo.wav (listen) and demo.png (waveforms and echo taps)"
