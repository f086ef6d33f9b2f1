# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# The VST3 face: clap-wrapper's VST3 entry points are linked into the plug-in module itself, over
# its own clap_entry. Included from plugin/CMakeLists.txt, because the wrapper attaches build steps
# to the module, and CMake allows that only in the folder that made the target.
#
# Takes local source trees only; nothing is downloaded:
#   CLAP_WRAPPER_ROOT  clap-wrapper (src/wrapasvst3.cpp; brings fmt in libs/fmt)
#   CLAP_SDK_ROOT      CLAP SDK, 1.2 series (include/clap/clap.h)
#   VST3_SDK_ROOT      VST3 SDK; its top CMakeLists.txt (the wrapper reads the version there),
#                      base/, pluginterfaces/ and public.sdk/ are enough
# Input: the module target `trevak_clap`, already linked with vst3/exports.map (clap_entry and the
# three VST3 entry points); trevak_install_folder (packaging/install_folder.cmake).

set(CLAP_WRAPPER_ROOT "" CACHE PATH "clap-wrapper source tree (for TREVAK_VST3)")
set(CLAP_SDK_ROOT "" CACHE PATH "CLAP SDK source tree (for TREVAK_VST3)")
set(VST3_SDK_ROOT "" CACHE PATH "VST3 SDK source tree (for TREVAK_VST3)")

function(trevak_require_tree var marker)
    if("${${var}}" STREQUAL "" OR NOT EXISTS "${${var}}/${marker}")
        message(FATAL_ERROR "TREVAK_VST3 needs -D${var}=<path> to a tree with ${marker}"
                            " (now: '${${var}}'); see README.md, 'Building the VST3 face'")
    endif()
endfunction()
trevak_require_tree(CLAP_WRAPPER_ROOT src/wrapasvst3.cpp)
trevak_require_tree(CLAP_SDK_ROOT include/clap/clap.h)
trevak_require_tree(VST3_SDK_ROOT public.sdk/source/main/pluginfactory.cpp)
trevak_require_tree(VST3_SDK_ROOT CMakeLists.txt)

# The wrapper wants a target `clap` with the CLAP headers; defining it here keeps the CLAP SDK's
# own CMakeLists.txt (its install rules and tests) out of this build.
if(NOT TARGET clap)
    add_library(clap INTERFACE)
    target_include_directories(clap INTERFACE "${CLAP_SDK_ROOT}/include")
endif()

# The wrapper's CMake functions, run from a build-tree stand-in of its top folder (see
# wrapper_top.cmake for why).
set(trevak_wrapper_top "${CMAKE_BINARY_DIR}/vst3/clap-wrapper-top")
file(MAKE_DIRECTORY "${trevak_wrapper_top}")
foreach(sub cmake src include libs)
    file(CREATE_LINK "${CLAP_WRAPPER_ROOT}/${sub}" "${trevak_wrapper_top}/${sub}" SYMBOLIC)
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/vst3/wrapper_top.cmake" "${trevak_wrapper_top}/CMakeLists.txt"
               COPYONLY)
add_subdirectory("${trevak_wrapper_top}" "${CMAKE_BINARY_DIR}/vst3/clap-wrapper" EXCLUDE_FROM_ALL)

set(trevak_vst3_name trevak-mirvalde)
target_add_vst3_wrapper(TARGET trevak_clap OUTPUT_NAME ${trevak_vst3_name}
                        ASSET_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")

# Link clap_entry directly. Otherwise the wrapper re-opens its own file at load time and looks the
# symbol up by name; on Linux (clap-wrapper 0.13) that lookup goes to the process's global scope,
# where a host that loads plug-ins with RTLD_LOCAL has no clap_entry, or another plug-in's.
target_compile_definitions(clap-wrapper-shared-detail PRIVATE STATICALLY_LINKED_CLAP_ENTRY=1)

# The wrapper compiles its own code with -Werror; warnings that stem from the VST3 SDK are not
# ours to fix. The SDK's headers count as system headers for its users (base/source/fstring.h
# trips -Wextra), and the deprecation warnings for SDK string helpers that the wrapper still calls
# are switched off on the wrapper's and the SDK's targets only (-Wno-error= would not do: the
# wrapper's -Werror comes later on the command line).
set_target_properties(base-sdk-vst3 PROPERTIES SYSTEM TRUE)
foreach(target clap-wrapper-shared-detail trevak_clap-clap-wrapper-vst3-lib base-sdk-vst3)
    target_compile_options(${target} PRIVATE -Wno-deprecated-declarations)
endforeach()

# The build tree also gets the module under its CLAP name, for CLAP hosts and tools pointed here.
add_custom_command(TARGET trevak_clap POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:trevak_clap>"
            "${CMAKE_CURRENT_BINARY_DIR}/${trevak_vst3_name}.clap")

# Installed twice, the same bytes: as the .clap file (plugin/CMakeLists.txt), and inside the bundle
# that VST3 hosts scan.
trevak_install_folder(OPTION TREVAK_VST3_INSTALL_DIR HOME .vst3 UNDER_PREFIX lib/vst3
                      SUBDIR "${trevak_vst3_name}.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux"
                      MODULE "$<TARGET_FILE:trevak_clap>" RENAME "$<TARGET_FILE_NAME:trevak_clap>")
