#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Installs the Debian packages that building, running and testing the plug-in need.
# Idempotent: packages already present are left alone; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev        # libFuzzer and clang's sanitizer runtimes (only recommended by clang)
  fonts-dejavu-core               # the "Sans" face the editor and the render plots draw with
  dpf-source                      # CLAP interface headers
  lv2-dev                         # LV2 headers and schemas: the LV2 face builds by default
  libcairo2-dev libx11-dev libxtst-dev libstb-dev libjpeg-dev
  libsndfile1-dev
  locales                         # locale sources, to test that state text ignores the locale
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zam-plugins                     # a third-party CLAP plug-in the test host is checked against
  ngspice                         # reference simulator for the circuit tests
  xvfb xauth                      # a real X server for the editor tests
  # The LV2 face in Debian's own LV2 software: Turtle validation, lilv's tools and library, suil
  # (editor embedding), Ardour 7 headless; debootstrap for the package's fresh-root check.
  sordi lilv-utils liblilv-dev libsuil-dev ardour debootstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
