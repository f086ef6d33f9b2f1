# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# The one version number: project(VERSION major.minor[.patch]) in the top CMakeLists.txt, written
# into trevak_version.h for the code (target trevak_version) and read by the Debian package as
# PROJECT_VERSION.
#
# The LV2 bundle states it as lv2:minorVersion = minor and lv2:microVersion = patch (0 when not
# given): 1.6 is minor 6, micro 0. LV2 hosts take an odd minor or micro number, or a minor of 0,
# for a development version, so a release keeps both even and the minor above 0. LV2 has no major
# number for a plug-in: a change that breaks saved projects would need a new plug-in URI.
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(trevak_version_patch 0)
else()
  set(trevak_version_patch ${PROJECT_VERSION_PATCH})
endif()
math(EXPR trevak_odd "(${PROJECT_VERSION_MINOR} % 2) + (${trevak_version_patch} % 2)")
if(trevak_odd OR PROJECT_VERSION_MINOR EQUAL 0)
  message(WARNING "Version ${PROJECT_VERSION}: LV2 hosts show an odd minor or patch number, or a "
                  "minor of 0, as a development version; a release takes even numbers")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/trevak_version.h @ONLY)
add_library(trevak_version INTERFACE)
target_include_directories(trevak_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
