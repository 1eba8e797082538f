/*
 * Converts between UTF-8 and UTF-16 with the two-call Win32 pattern: the first call measures the
 * result, the second fills a string of exactly that length.
 */
#pragma once
// UTF-8 (the core's texts) to UTF-16 (Win32's) and back, and a window's text.

#include <windows.h>

#include <string>
#include <string_view>

namespace win32gui {

inline std::wstring Wide(std::string_view text) {
  // Empty input returns at once, since a length of 0 would otherwise pass through the calls as
  // their failure value.
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

inline std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                      nullptr, nullptr);
  return narrow;
}

inline std::wstring WindowText(HWND window) {
  // The extra character makes room for the terminator GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  // The string is cut to the count actually copied, which drops the terminator.
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace win32gui
