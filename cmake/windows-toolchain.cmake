# Cross-building for 64-bit Windows with Debian's mingw-w64. The -posix
# compilers: the win32 thread model has no std::thread.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(AISFW_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AISFW_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AISFW_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${AISFW_MINGW}-windres)

# Libraries and headers from the cross sysroot only; the build machine's
# own (glibc's) must never be found.
set(CMAKE_FIND_ROOT_PATH /usr/${AISFW_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs stand alone: no libstdc++, libgcc or winpthread DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A Release build as the native one optimises, without the debug
# information that makes every statically linked program some 60 MB (and
# its build slow); a debugger under Wine is the exception, not the rule.
# (CMake appends its own -O3 to an _INIT value, so the cache entry is set:
# at -O3, g++ 12 also warns falsely of overlapping copies in string joins.)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build")
