# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Where things are installed. By default the plug-in faces go into the installing user's own
# folders (~/.clap, ~/.lv2), where hosts look without root rights, or below an install prefix
# (packaging/install_folder.cmake); with TREVAK_DEB into the system folders a Debian package
# fills: /usr/lib/clap, /usr/lib/lv2 and, with the command-line tools, /usr/bin. The tools then
# look for the plug-in where the package puts it rather than in the build tree.
option(TREVAK_DEB "Install into the system folders, for the Debian package (cpack -G DEB)" OFF)
if(TREVAK_DEB)
  if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
  endif()
  # Plain variables: they take precedence over the folders' cache variables.
  set(TREVAK_CLAP_INSTALL_DIR /usr/lib/clap)
  set(TREVAK_LV2_INSTALL_DIR /usr/lib/lv2)
  set(TREVAK_TOOLS_CLAP_PATH /usr/lib/clap/trevak-mirvalde.clap)
else()
  set(TREVAK_TOOLS_CLAP_PATH "$<TARGET_FILE:trevak_clap>")
endif()
