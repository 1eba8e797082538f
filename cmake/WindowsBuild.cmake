# What the cross build for Windows needs besides the toolchain file: the
# header-only libraries of the command line taken from the build machine's
# Debian packages, GoogleTest built from its sources with the cross compiler,
# and Wine to run what the build and the tests run.

# Only these folders of /usr/include are seen: the rest of it is glibc's
# and would shadow the cross sysroot's headers.
set(_deps ${CMAKE_BINARY_DIR}/windows-deps)
file(MAKE_DIRECTORY ${_deps}/include)
foreach(folder CLI fmt nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${_deps}/include/${folder} SYMBOLIC)
endforeach()

# find_package() of these names finds the targets below (the redirection
# folder is searched before anything else).
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake "
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${_deps}/include)
endif()
")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/fmt-config.cmake "
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  target_include_directories(fmt::fmt INTERFACE ${_deps}/include)
  target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
endif()
")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake "
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_deps}/include)
endif()
")

# Any version asked for is the one installed.
foreach(name cli11 fmt nlohmann_json)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config-version.cmake
    "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
endforeach()

# Wine runs the tests and the build's own runs of aisfw.exe, in a prefix
# under this build folder.
set(AISFW_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${AISFW_WINE_DIR})

if(BUILD_TESTING)
  # GoogleTest from Debian's sources (package googletest), cross-compiled.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endif()

# Each program's identity: its version resource (product, file version,
# maker, description), the icon and its manifest, from
# cmake/windows-identity.rc.in. The icon is the window's own emblem, drawn
# at build time by the window's picture code (win32/icon_writer.cpp).
#
#   aisfw_windows_identity(<target> DESCRIPTION <text> MANIFEST <template>)
# (The resource compiler is enabled here, in the top directory, for every
# program's folder.)
enable_language(RC)
set(AISFW_ICON_FILE ${CMAKE_BINARY_DIR}/win32/aisfw.ico)
function(aisfw_windows_identity target)
  cmake_parse_arguments(identity "" "DESCRIPTION;MANIFEST" "" ${ARGN})
  set(identity_name ${target})
  set(identity_description "${identity_DESCRIPTION}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/identity)
  configure_file(${identity_MANIFEST} ${out}/${target}.manifest @ONLY)
  set(identity_manifest ${out}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows-identity.rc.in ${out}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${target}.rc)
  set_source_files_properties(${out}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${AISFW_ICON_FILE};${out}/${target}.manifest")
  add_dependencies(${target} windows-icon)
endfunction()
