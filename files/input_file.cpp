#include "files/input_file.h"

#include <cerrno>
#include <ios>

#include "files/open_file.h"

namespace files {

InputFile::InputFile(const std::filesystem::path& path) : std::istream(nullptr) {
  buffer_.file = OpenFile(path, "rb");
  rdbuf(&buffer_);
  if (buffer_.file == nullptr) {
    // setstate may touch errno; keep the open's reason for the caller.
    const int reason = errno;
    setstate(std::ios::failbit);
    errno = reason;
  }
}

InputFile::~InputFile() {
  if (buffer_.file != nullptr) std::fclose(buffer_.file);
}

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (file == nullptr) return traits_type::eof();
  const std::size_t n = std::fread(data, 1, sizeof data, file);
  // The stream turns a throw here into its badbit, as std::ifstream reports
  // a read error (and does not rethrow unless asked to).
  if (n == 0 && std::ferror(file)) throw std::ios_base::failure("read error");
  if (n == 0) return traits_type::eof();
  setg(data, data, data + n);
  return traits_type::to_int_type(*gptr());
}

}  // namespace files
