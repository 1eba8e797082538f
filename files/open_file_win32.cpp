// Windows: the file is opened by its wide path with _O_NOINHERIT, so no
// program this one starts inherits its handle, then given a stdio stream.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/open_file.h"

namespace files {
namespace {

// The open flags of an fopen mode; -1 for a mode fopen would refuse.
int OpenFlags(const char* mode) {
  int flags = 0;
  switch (mode[0]) {
    case 'r':
      flags = _O_RDONLY;
      break;
    case 'w':
      flags = _O_WRONLY | _O_CREAT | _O_TRUNC;
      break;
    case 'a':
      flags = _O_WRONLY | _O_CREAT | _O_APPEND;
      break;
    default:
      return -1;
  }
  bool binary = false;
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == '+') flags = (flags & ~(_O_RDONLY | _O_WRONLY)) | _O_RDWR;
    if (*c == 'b') binary = true;
  }
  return flags | (binary ? _O_BINARY : _O_TEXT) | _O_NOINHERIT;
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode, NewFile /*access*/) {
  const int flags = OpenFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = _wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) {
    const int reason = errno;
    _close(fd);
    errno = reason;
  }
  return file;
}

}  // namespace files
