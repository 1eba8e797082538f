#include "firmware/catalogue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/open_file.h"

namespace firmware {

int ApplicationImageNumber(std::span<const std::uint8_t, 4> language) {
  if (language[0] != 1 || language[1] != 2 || language[2] != 3) return 701;
  switch (language[3]) {
    case 5:
      return 702;
    case 6:
      return 703;
    case 7:
      return 704;
    default:
      return 701;
  }
}

namespace {

// The path as written on either kind of system.
bool LineNamesImage(const char* line, const std::string& slashes, const std::string& backslashes) {
  return std::strstr(line, slashes.c_str()) != nullptr ||
         std::strstr(line, backslashes.c_str()) != nullptr;
}

// The next piece of the catalogue into `piece`: up to and with its line end,
// at most kCatalogueReadBuffer - 1 characters, as a text-mode read on
// Windows gives it: CR LF is one line end, "\n"; a CR alone is kept. The
// file is read in binary on every system, so the same catalogue gives the
// same pieces everywhere. False at the end of the file.
bool ReadPiece(std::FILE* file, char (&piece)[kCatalogueReadBuffer]) {
  std::size_t n = 0;
  while (n + 1 < sizeof piece) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n > 0;
}

}  // namespace

bool LookUpVersion(const std::filesystem::path& catalogue, std::span<char> out,
                   const char* imagePath) {
  std::FILE* file = files::OpenFile(catalogue, "rb");
  if (file == nullptr) return false;

  std::string slashes = imagePath, backslashes = imagePath;
  for (char& c : slashes) c = c == '\\' ? '/' : c;
  for (char& c : backslashes) c = c == '/' ? '\\' : c;

  char piece[kCatalogueReadBuffer];
  while (ReadPiece(file, piece)) {
    if (!LineNamesImage(piece, slashes, backslashes)) continue;
    const char* comma = std::strchr(piece, ',');
    if (comma != nullptr && !out.empty()) {
      const char* from = comma;
      while (*from == ',') ++from;
      std::size_t length = std::strcspn(from, ",");
      length = std::min(length, out.size() - 1);
      std::memcpy(out.data(), from, length);
      out[length] = '\0';
    }
    break;
  }
  // A catalogue that cannot be read (a folder in its place, an I/O error)
  // is as good as a missing one.
  const bool readable = std::ferror(file) == 0;
  std::fclose(file);
  return readable;
}

}  // namespace firmware
