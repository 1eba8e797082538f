# Platform files: the only sources that may include a system's own headers
# (POSIX, Linux, Win32) or ask which system they are built for. Everything
# else is portable C++ with no platform #if, and a test holds it to that
# (tests/layering/check_platform_headers.cmake).
#
#   aisfw_platform_sources(<target> POSIX <files>... WIN32 <files>...)
#
# adds the files of the system being built to <target> and records the
# files of both systems as platform files;
#
#   aisfw_platform_files(POSIX <files>... WIN32 <files>...)
#
# records them only, for a program built on one system alone (aisfw-sim).
function(aisfw_platform_files)
  cmake_parse_arguments(P "" "" "POSIX;WIN32" ${ARGN})
  foreach(file IN LISTS P_POSIX P_WIN32)
    get_filename_component(path ${file} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY AISFW_PLATFORM_FILES ${path})
  endforeach()
endfunction()

function(aisfw_platform_sources target)
  cmake_parse_arguments(P "" "" "POSIX;WIN32" ${ARGN})
  if(WIN32)
    target_sources(${target} PRIVATE ${P_WIN32})
  else()
    target_sources(${target} PRIVATE ${P_POSIX})
  endif()
  aisfw_platform_files(POSIX ${P_POSIX} WIN32 ${P_WIN32})
endfunction()
