# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# The Debian package: `cpack -G DEB` in a build configured with -DTREVAK_DEB=ON makes
# trevak-mirvalde_<version>_amd64.deb with the .clap in /usr/lib/clap, the LV2 bundle in
# /usr/lib/lv2 and the command-line tools in /usr/bin. Runtime dependencies come from
# dpkg-shlibdeps (Debian's dpkg-dev) over every binary in the package.
# A default build installs into the user's own folders only (no tools, no package).
if(NOT TREVAK_DEB)
  return()
endif()
if(TREVAK_TOOLS)
  install(TARGETS trevak-render trevak-info trevak-frame RUNTIME DESTINATION bin)
endif()

set(CPACK_PACKAGE_NAME trevak-mirvalde)
set(CPACK_PACKAGE_VENDOR mossgrove)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tube drum-echo plug-in (CLAP and LV2) with offline tools")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A tube echo with a rotating steel-wire drum and four playback heads, simulated at circuit "
  "level. CLAP plug-in in /usr/lib/clap, LV2 plug-in with its X11 editor in /usr/lib/lv2, and "
  "the command-line tools trevak-render, trevak-info and trevak-frame.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Absolute destinations (/usr/lib/clap, /usr/lib/lv2) are staged under DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "mossgrove")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The editor and the render plots draw text with the "Sans" face.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "lilv-utils, ardour, qtractor")
include(CPack)
