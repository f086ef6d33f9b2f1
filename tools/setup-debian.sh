#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Installs the Debian (bookworm) packages a task needs, as root or through sudo.
#   setup-debian.sh build     what building the plug-in and its tools and rendering with them need
#   setup-debian.sh test      the build set plus what the test suite adds
#   setup-debian.sh qtractor  the build set plus what the headless qtractor run needs
# Idempotent: packages already present are left alone; apt-get runs only when something is missing.
# One package a line, so that adding one to a set is a one-line change.
set -euo pipefail

build_packages=(
  build-essential
  cmake
  pkg-config
  dpf-source                      # CLAP interface headers
  lv2-dev                         # LV2 headers and schemas: the LV2 face builds by default
  libcairo2-dev                   # editor drawing and the render tool's pictures
  libx11-dev
  libstb-dev                      # stb_image, decodes the panel picture
  libjpeg-dev                     # the panel generator writes the panel picture as JPEG
  libsndfile1-dev                 # the render tool's audio files
  fonts-dejavu-core               # the "Sans" face the editor and the render plots draw with
)

test_packages=(
  clang
  libclang-rt-14-dev              # libFuzzer and clang's sanitizer runtimes (only recommended by clang)
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libxtst-dev                     # XTEST: the editor tests press and move the pointer
  xvfb                            # a real X server for the editor tests
  xauth
  locales                         # locale sources, to test that state text ignores the locale
  zam-plugins                     # a third-party CLAP plug-in the test host is checked against
  ngspice                         # reference simulator for the circuit tests
  sox                             # an independent reader of the WAV files the render tool writes
  # The LV2 face in Debian's own LV2 software: Turtle validation, lilv's tools and library, suil
  # (editor embedding), Ardour 7 headless; debootstrap for the package's fresh-root check.
  sordi
  lilv-utils
  liblilv-dev
  libsuil-dev
  ardour
  gdb                             # reads the core of an Ardour run that aborted: whose code was it in
  debootstrap
)

qtractor_packages=(
  qtractor
  jackd2                          # jackd with its dummy backend: no sound card needed
  jack-capture                    # records the host's output
  xvfb
  xauth
  x11-utils                       # xdpyinfo, to wait for the X server
  xdotool                         # double-clicks the plug-in to open its editor
  imagemagick                     # screenshots of the X server
  sox
  perl                            # unpacks the plug-in state qtractor saves
  libasound2-dev                  # builds the stand-in for the missing ALSA sequencer device
)

usage() { echo "usage: setup-debian.sh build|test|qtractor"; }

case "${1:-}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  qtractor) packages=("${build_packages[@]}" "${qtractor_packages[@]}") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "setup-debian.sh: give the set to install: build, test or qtractor" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
