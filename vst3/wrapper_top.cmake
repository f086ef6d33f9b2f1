# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Stand-in for clap-wrapper's top-level CMakeLists.txt. face.cmake copies this file, as
# CMakeLists.txt, into a build-tree folder whose cmake/, src/, include/ and libs/ are links into
# CLAP_WRAPPER_ROOT, so the wrapper's own CMake functions run with the relative paths they expect.
# Their top-level file itself is not used: it sets a policy that CMake before 3.27 does not know
# (CMP0149, the Windows SDK choice of Visual Studio generators), which is a hard error there.
# Nothing here downloads: the CLAP and VST3 SDK roots are given, and the `clap` target is ours.

# The wrapper stamps its version into its code; take it from its own project() call.
file(STRINGS "${CLAP_WRAPPER_ROOT}/CMakeLists.txt" version_lines REGEX "^[ \t]*VERSION [0-9.]+")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" CLAP_WRAPPER_VERSION "${version_lines}")
if(NOT CLAP_WRAPPER_VERSION)
    set(CLAP_WRAPPER_VERSION "unknown")
endif()

set(CLAP_WRAPPER_DOWNLOAD_DEPENDENCIES OFF)
# The wrapper's functions read its root from the cache when they run in other folders.
set(CLAP_WRAPPER_CMAKE_CURRENT_SOURCE_DIR "${CLAP_WRAPPER_ROOT}" CACHE INTERNAL
    "clap-wrapper source tree")
include(cmake/wrapper_functions.cmake)
