#pragma once
// A bridge for the Windows build, forced into the engine's sources
// (cmake/WindowsBuild.cmake): upgrade/image_stream.h still opens its image
// with std::fopen(path.c_str(), ...), and on Windows c_str() is wide. This
// overload routes that one call through files::OpenFile (wide, not
// inheritable). Remove it, and its use in WindowsBuild.cmake, once the image
// stream reads images with firmware::ReadFileBytes.

#include <cstdio>
#include <filesystem>

#include "files/open_file.h"

namespace std {
inline FILE* fopen(const wchar_t* path, const char* mode) {
  return files::OpenFile(filesystem::path(path), mode);
}
}  // namespace std
