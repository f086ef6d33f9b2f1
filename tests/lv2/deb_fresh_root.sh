#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# The Debian package on a machine that has nothing else: builds it (cpack -G DEB in build/deb),
# makes a fresh minimal bookworm root with debootstrap, installs the package there with apt
# (which brings exactly the declared dependencies), and checks from inside that root that lilv
# lists the LV2 plug-in, that trevak-render in /usr/bin reads the CLAP plug-in, and that both
# binaries load and render: the CLAP through trevak-render, the LV2 through lv2apply.
# Needs root (debootstrap, chroot) and Debian's package servers; takes about 7 minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
uri="https://mossgrove.com/lv2/trevak-mirvalde"

echo "== build/deb"
cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DTREVAK_DEB=ON -DTREVAK_TESTS=OFF >/dev/null
cmake --build build/deb -j"$(nproc)"
(cd build/deb && cpack -G DEB >/dev/null)
deb=$(ls build/deb/trevak-mirvalde_*_amd64.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends

root=$(mktemp -d /tmp/trevak-fresh-root-XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT
echo "== fresh root $root"
chmod 755 "$root"  # apt inside drops to its own user for downloads
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 || { tail -20 "$root.log"; exit 1; }
rm -f "$root.log"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends /tmp/$(basename "$deb") lilv-utils >/dev/null"

fail() { echo "fresh root: $*"; exit 1; }
in_root dpkg -L trevak-mirvalde | grep -qx /usr/lib/clap/trevak-mirvalde.clap || fail "no .clap in /usr/lib/clap"
in_root dpkg -L trevak-mirvalde | grep -qx /usr/lib/lv2/trevak-mirvalde.lv2/trevak-mirvalde.so || fail "no LV2 bundle"
in_root lv2ls | grep -qx "$uri" || fail "lv2ls does not list $uri"
in_root trevak-render --list | grep -q "25 parameters" || fail "trevak-render --list does not read the plug-in"
in_root trevak-render --demo --rate 48000 --out /tmp/demo.wav >/dev/null || fail "trevak-render cannot render"
in_root lv2apply -i /tmp/demo.wav -o /tmp/lv2.wav "$uri" || fail "lv2apply cannot run the LV2 plug-in"
[ -s "$root/tmp/lv2.wav" ] || fail "lv2apply wrote nothing"
echo "fresh root: package installed, lv2ls lists the plug-in, trevak-render and lv2apply render: passed"
