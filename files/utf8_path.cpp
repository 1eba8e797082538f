// Paths and UTF-8 text, the same on every system: through char8_t, which
// std::filesystem reads as UTF-8 everywhere.

#include "files/open_file.h"

namespace files {

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string PathForDisplay(std::filesystem::path path) { return PathToUtf8(path.make_preferred()); }

}  // namespace files
