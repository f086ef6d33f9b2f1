# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Where `cmake --install` puts a plug-in face (the .clap file, the LV2 bundle, the VST3 bundle).
# Hosts find plug-ins in the user's own folders (~/.clap, ~/.lv2, ~/.vst3) or in the system ones
# (/usr/lib/clap, /usr/lib/lv2, /usr/lib/vst3), so:
#  - no install prefix, or CMake's default /usr/local: the folder in the home of whoever runs the
#    install (HOME when the install runs, not when the build was configured). An install through
#    sudo without a prefix stops with a message instead: it would fill root's home, or the user's
#    home with files only root can remove, where --prefix /usr was almost certainly meant;
#  - another prefix P, given at configure time (-DCMAKE_INSTALL_PREFIX=P) or at install time
#    (--prefix P): `UNDER_PREFIX` below it, e.g. P/lib/clap;
#  - the folder's cache variable `OPTION` (TREVAK_CLAP_INSTALL_DIR, TREVAK_LV2_INSTALL_DIR,
#    TREVAK_VST3_INSTALL_DIR) set: that folder; a relative one lies under the prefix, whichever it
#    is.
# The folder is chosen when the install runs, because `--prefix` and the installing user are known
# only then. DESTDIR applies in every case.

# trevak_install_folder(OPTION <cache variable> HOME <folder in the home, e.g. .clap>
#                       UNDER_PREFIX <folder under a prefix, e.g. lib/clap> [SUBDIR <folder inside>]
#                       MODULE <binary; generator expressions allowed> [RENAME <installed name>]
#                       [DATA <files installed beside it>...])
function(trevak_install_folder)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OPTION;HOME;UNDER_PREFIX;SUBDIR;MODULE;RENAME" "DATA")
  # Build trees made before the folder was chosen at install time hold the user's folder as a
  # fixed path, to which no prefix applies; they get the choice too.
  get_property(type CACHE ${arg_OPTION} PROPERTY TYPE)
  if(type STREQUAL "PATH" AND "$CACHE{${arg_OPTION}}" STREQUAL "$ENV{HOME}/${arg_HOME}")
    unset(${arg_OPTION} CACHE)
  endif()
  set(${arg_OPTION} "" CACHE STRING "Install folder (empty: ~/${arg_HOME} of the installing user, \
or ${arg_UNDER_PREFIX} under an install prefix; a relative folder lies under the prefix)")
  set(dir "${${arg_OPTION}}")

  # The folder, and when it is the default one the code that chooses it as the install runs.
  set(choose "")
  if(IS_ABSOLUTE "${dir}")
    set(folder "${dir}")
  elseif(NOT "${dir}" STREQUAL "")
    set(folder "\${CMAKE_INSTALL_PREFIX}/${dir}")
  else()
    set(folder "\${trevak_folder}")
    set(choose "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
      if(NOT \"\$ENV{SUDO_USER}\" STREQUAL \"\")
        message(FATAL_ERROR \"Installing through sudo without a prefix: give --prefix /usr for the \"
                            \"system folders, or install without sudo into your own ~/${arg_HOME}\")
      endif()
      if(\"\$ENV{HOME}\" STREQUAL \"\")
        message(FATAL_ERROR \"HOME is not set: give --prefix, or set ${arg_OPTION}\")
      endif()
      set(trevak_folder \"\$ENV{HOME}/${arg_HOME}\")
    else()
      set(trevak_folder \"\${CMAKE_INSTALL_PREFIX}/${arg_UNDER_PREFIX}\")
    endif()")
  endif()
  if(arg_SUBDIR)
    string(APPEND folder "/${arg_SUBDIR}")
  endif()
  set(rename "")
  if(arg_RENAME)
    set(rename "RENAME \"${arg_RENAME}\"")
  endif()
  set(data "")
  foreach(file IN LISTS arg_DATA)
    string(APPEND data "
    file(INSTALL DESTINATION \"${folder}\" TYPE FILE FILES \"${file}\")")
  endforeach()
  # A stripping install (cmake --install --strip, cpack with CPACK_STRIP_FILES) strips the binary
  # as it would a target's.
  if(arg_RENAME)
    set(name "${arg_RENAME}")
  else()
    set(name "\${trevak_name}")
  endif()
  install(CODE "${choose}
    file(INSTALL DESTINATION \"${folder}\" TYPE FILE ${rename}
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
         FILES \"${arg_MODULE}\")
    if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
      get_filename_component(trevak_name \"${arg_MODULE}\" NAME)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}${folder}/${name}\")
    endif()${data}")
endfunction()
