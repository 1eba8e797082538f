#pragma once
// A file read as a std::istream, opened through OpenFile (binary: line ends
// are the reader's business). Like std::ifstream, it fails at once when the
// file cannot be opened, with errno saying why.

#include <cstdio>
#include <filesystem>
#include <istream>
#include <streambuf>

namespace files {

class InputFile final : public std::istream {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return buffer_.file != nullptr; }

 private:
  struct Buffer final : std::streambuf {
    std::FILE* file = nullptr;
    char data[65536];
    int_type underflow() override;
  };
  Buffer buffer_;
};

}  // namespace files
