// POSIX: fopen's "e" flag opens with O_CLOEXEC, so the descriptor is closed
// in any program this one starts.

#include <string>

#include "files/open_file.h"

namespace files {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  const std::string withCloseOnExec = std::string(mode) + "e";
  return std::fopen(path.c_str(), withCloseOnExec.c_str());
}

}  // namespace files
