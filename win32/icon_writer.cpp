// icon_writer.exe FILE.ico: the programs' icon, the window's emblem drawn
// at every size Windows asks for (lists, the task bar, Explorer's large
// views, at every DPI), each stored as a PNG in one .ico file. Run under
// Wine by the build.

#include <windows.h>
// After <windows.h>:
#include <objidl.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <vector>

#include "files/open_file.h"
#include "win32/pictures.h"

namespace {

// The sizes of the icon file, in pixels.
constexpr int kSides[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

bool PngEncoder(CLSID& encoder) {
  UINT count = 0;
  UINT size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::vector<std::uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (size == 0 || Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// The PNG bytes of the emblem at `side` pixels.
bool EmblemPng(int side, const CLSID& encoder, std::vector<std::uint8_t>& png) {
  const win32gui::Image image = win32gui::EmblemImage(side);
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return false;
  bool saved = image->Save(stream, &encoder, nullptr) == Gdiplus::Ok;
  STATSTG facts{};
  saved = saved && stream->Stat(&facts, STATFLAG_NONAME) == S_OK;
  if (saved) {
    png.resize(static_cast<std::size_t>(facts.cbSize.QuadPart));
    const LARGE_INTEGER start{};
    ULONG read = 0;
    saved = stream->Seek(start, STREAM_SEEK_SET, nullptr) == S_OK &&
            stream->Read(png.data(), static_cast<ULONG>(png.size()), &read) == S_OK &&
            read == png.size();
  }
  stream->Release();
  return saved;
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::size_t value) {
  Put16(out, static_cast<unsigned>(value & 0xFFFF));
  Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: icon_writer FILE.ico\n", stderr);
    return 2;
  }
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CLSID encoder{};
  std::vector<std::vector<std::uint8_t>> images;
  bool drawn = PngEncoder(encoder);
  for (const int side : kSides) {
    std::vector<std::uint8_t> png;
    drawn = drawn && EmblemPng(side, encoder, png);
    images.push_back(std::move(png));
  }
  Gdiplus::GdiplusShutdown(token);
  if (!drawn) {
    std::fputs("icon_writer: the emblem could not be drawn as PNG\n", stderr);
    return 1;
  }

  // The icon directory (reserved, type 1, count), one 16-byte entry per
  // image (width and height, 0 for 256; no palette; 1 plane; 32 bits; the
  // size and place of its bytes), then the images.
  constexpr std::size_t kDirectory = 6;
  constexpr std::size_t kEntry = 16;
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<unsigned>(images.size()));
  std::size_t offset = kDirectory + kEntry * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int side = kSides[i];
    file.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
    file.push_back(static_cast<std::uint8_t>(side >= 256 ? 0 : side));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, images[i].size());
    Put32(file, offset);
    offset += images[i].size();
  }
  for (const std::vector<std::uint8_t>& png : images)
    file.insert(file.end(), png.begin(), png.end());

  FILE* out = files::OpenFile(std::filesystem::path(argv[1]), "wb");
  const bool written =
      out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out != nullptr && std::fclose(out) != 0) return 1;
  if (!written) {
    std::fputs("icon_writer: cannot write the icon file\n", stderr);
    return 1;
  }
  return 0;
}
