# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Where `cmake --install` puts the plug-in module. Hosts find it in the user's own folders
# (~/.clap, ~/.vst3) or in the system ones (/usr/lib/clap, /usr/lib/vst3), so:
#  - no install prefix, or CMake's default /usr/local: the user's folder, `HOME`;
#  - another prefix P, given at configure time (-DCMAKE_INSTALL_PREFIX=P) or at install time
#    (--prefix P): `UNDER_PREFIX` below it, e.g. P/lib/clap;
#  - the folder's cache variable `OPTION` (TREVAK_CLAP_INSTALL_DIR, TREVAK_VST3_INSTALL_DIR) set:
#    that folder; a relative one lies under the prefix, whichever it is.
# The folders are chosen when the install runs, because `--prefix` is known only then. DESTDIR
# applies in every case.

# trevak_install_module(FILE <path, generator expressions allowed> NAME <installed file name>
#                       OPTION <cache variable for the folder> HOME <absolute folder>
#                       UNDER_PREFIX <relative folder> [SUBDIR <folder inside the chosen one>])
function(trevak_install_module)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "FILE;NAME;OPTION;HOME;UNDER_PREFIX;SUBDIR" "")
  # Build trees made before the folder was chosen at install time hold the user's folder as a
  # fixed path, to which no prefix applies; they get the choice too.
  get_property(type CACHE ${arg_OPTION} PROPERTY TYPE)
  if(type STREQUAL "PATH" AND "$CACHE{${arg_OPTION}}" STREQUAL "${arg_HOME}")
    unset(${arg_OPTION} CACHE)
  endif()
  set(${arg_OPTION} "" CACHE STRING "Folder for ${arg_NAME} (empty: ${arg_HOME}, or \
${arg_UNDER_PREFIX} under an install prefix; a relative folder lies under the prefix)")
  set(dir "${${arg_OPTION}}")

  if(arg_SUBDIR)
    set(arg_SUBDIR "/${arg_SUBDIR}")
  endif()
  if(IS_ABSOLUTE "${dir}")
    set(folder "${dir}")
  elseif(NOT "${dir}" STREQUAL "")
    set(folder "\${CMAKE_INSTALL_PREFIX}/${dir}")
  else()
    set(folder "\${trevak_folder}")
  endif()
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
      set(trevak_folder \"${arg_HOME}\")
    else()
      set(trevak_folder \"\${CMAKE_INSTALL_PREFIX}/${arg_UNDER_PREFIX}\")
    endif()
    file(INSTALL DESTINATION \"${folder}${arg_SUBDIR}\" TYPE FILE RENAME \"${arg_NAME}\"
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
         FILES \"${arg_FILE}\")")
endfunction()
