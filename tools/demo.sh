#!/usr/bin/env bash
# Builds the plug-in, installs it into ~/.clap where CLAP hosts look, and shows what a host sees.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTREVAK_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
cmake --install build/release >/dev/null
echo "installed: $HOME/.clap/trevak-mirvalde.clap"
build/release/tools/trevak-info "$HOME/.clap/trevak-mirvalde.clap"
