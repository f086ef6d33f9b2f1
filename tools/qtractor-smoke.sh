#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Runs the built plug-in inside a real third-party CLAP host, Debian's qtractor, headless (Xvfb,
# jackd with its dummy backend, a one-track session), with the workplace's qtractor-smoke tool when
# it sits beside this repository in ../shared/tools. The tool checks that qtractor's scanner reads
# the plug-in under its name, that the engine starts, that the editor opens inside the host, that
# audio recorded from the host's output went through the plug-in, and that the host saves its
# state; it leaves editor.png and editor-playing.png in the work folder. It installs the Debian
# packages it needs on its first run. Without the tool this script says so and succeeds.
# Usage: tools/qtractor-smoke.sh [PLUGIN.clap] [WORKDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$root/../shared/tools/qtractor-smoke
if [ ! -f "$tool" ]; then
  echo "qtractor-smoke: skipped, ../shared/tools/qtractor-smoke is not beside the repository"
  exit 0
fi
clap=$(realpath -m "${1:-$root/build/release/plugin/trevak-mirvalde.clap}")
work=$(realpath -m "${2:-$root/build/qtractor-smoke}")
[ -f "$clap" ] || { echo "qtractor-smoke: no plug-in at $clap (build it first)"; exit 1; }
bash "$tool" "$clap" "$work" "Trevak Mirvalde (after Ostrana Vellorix RX 214 M)"
