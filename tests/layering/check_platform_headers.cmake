# Fails when a file outside the platform files includes a system's own
# header (POSIX, Linux, Win32, the Windows C runtime's) or asks which system
# it is built for (#if _WIN32, __linux__, ...): the libraries and the core
# are portable by construction, each system's code in files of its own
# (cmake/PlatformSources.cmake).
#
#   cmake -DROOT=<dir> -DFOLDERS=<a;b;...> -DPLATFORM_FILES=<list file>
#         -P check_platform_headers.cmake
#
# PLATFORM_FILES holds the absolute paths of the platform files, one a
# line. Standard C and C++ headers (<cstdio>, <csignal>, <stdlib.h>) are
# portable and allowed.
cmake_minimum_required(VERSION 3.25)
set(system_headers
  "unistd|fcntl|poll|pthread|signal|termios|pwd|grp|dirent|dlfcn|syslog|semaphore|spawn|netdb"
  "|libgen|fnmatch|glob|sched"
  "|windows|winbase|windef|winuser|winreg|winerror|winioctl|winnt|winsock2?|ws2tcpip|setupapi"
  "|cfgmgr32|dbt|devguid|initguid|shellapi|shlobj|tchar|io|direct|process|conio"
  "|(sys|linux|asm|netinet|arpa)/[A-Za-z0-9_/]+")
string(JOIN "" system_headers ${system_headers})
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*<(${system_headers})\\.h>")
set(if_pattern
  "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__|_POSIX_VERSION)")

file(STRINGS "${PLATFORM_FILES}" platform)
set(found 0)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.c")
  foreach(source IN LISTS sources)
    if(source IN_LIST platform)
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "${include_pattern}|${if_pattern}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      message(SEND_ERROR "${shown}: ${line}  (not a platform file: see cmake/PlatformSources.cmake)")
      math(EXPR found "${found} + 1")
    endforeach()
  endforeach()
endforeach()
if(found EQUAL 0)
  list(LENGTH platform count)
  message(STATUS "no system header outside the ${count} platform files")
endif()
