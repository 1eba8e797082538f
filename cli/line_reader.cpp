/*
 * Reads bounded lines from a FILE and runs a command's reading of a named file or standard input.
 * It opens the input and reports a failed open or a read error as exit code 1.
 */
#include "cli/line_reader.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "files/open_file.h"

namespace cli {

bool LineReader::Next() {
  const auto next = [this] {
    const int c = std::getc(in_);
    // Only the first read error's errno is kept.
    if (c == EOF && std::ferror(in_) && error_ == 0) error_ = errno;
    return c;
  };
  const LineRead read = ReadBoundedLine(next, line_, limit_);
  // End means no line at all was read; number_ counts only lines that are returned.
  if (read == LineRead::End) return false;
  ++number_;
  tooLong_ = read == LineRead::TooLong;
  return true;
}

int ReadInput(const std::string& file, const char* command,
              const std::function<void(LineReader&)>& read) {
  // An empty name or "-" means standard input, which is never closed here.
  const bool standardInput = file.empty() || file == "-";
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> opened;
  if (!standardInput) {
    // Close-on-exec: nothing this program starts inherits the file.
    opened.reset(files::OpenFile(files::PathFromUtf8(file), "rb"));
    if (!opened) {
      fmt::print(stderr, "aisfw {}: cannot read {}: {}\n", command, file, std::strerror(errno));
      return 1;
    }
  }
  std::FILE* in = standardInput ? stdin : opened.get();
  LineReader reader(in);
  read(reader);
  // This is checked after the callback, so a read error that happens after some lines were handled
  // still exits with 1. An error of 0 prints no reason.
  if (reader.Failed()) {
    const int error = reader.Error();
    fmt::print(stderr, "aisfw {}: error while reading {}{}\n", command,
               standardInput ? "standard input" : file,
               error != 0 ? fmt::format(": {}", std::strerror(error)) : std::string());
    return 1;
  }
  return 0;
}

}  // namespace cli
