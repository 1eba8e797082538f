// POSIX: fopen's "e" flag opens with O_CLOEXEC, so the descriptor is closed
// in any program this one starts. A file only its owner may use is opened
// with open() and its mode, then given a stdio stream.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/open_file.h"

namespace files {
namespace {

// The open flags of an fopen mode; -1 for a mode fopen would refuse.
int OpenFlags(const char* mode) {
  int flags = 0;
  switch (mode[0]) {
    case 'r':
      flags = O_RDONLY;
      break;
    case 'w':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = O_WRONLY | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == '+') flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  }
  return flags | O_CLOEXEC;
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode, NewFile access) {
  if (access == NewFile::Shared) {
    const std::string withCloseOnExec = std::string(mode) + "e";
    return std::fopen(path.c_str(), withCloseOnExec.c_str());
  }
  const int flags = OpenFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  return file;
}

}  // namespace files
