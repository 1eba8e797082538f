/*
 * Finds the DPI a window is drawn at, and the frame size and system metrics at that DPI. It
 * prefers user32's per-monitor calls and falls back to the system-wide ones when a call is absent
 * or fails. Each per-monitor function is looked up by name at run time, so the program still loads
 * on systems that lack it.
 */
#include "win32/dpi.h"

namespace win32gui {
namespace {

// A function of user32 that older systems lack, or null.
template <typename Function>
Function User32(const char* name) {
  // GetProcAddress yields null for a missing export, and the casts carry that null through; every
  // caller tests it before calling.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A screen DC that reports zero or less falls back to the layout's 96.
  return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace

int WindowDpi(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  const auto forWindow = User32<ForWindow>("GetDpiForWindow");
  if (window != nullptr && forWindow != nullptr) {
    const UINT dpi = forWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

SIZE OuterSize(int width, int height, DWORD style, int dpi) {
  RECT r{0, 0, Scaled(width, dpi), Scaled(height, dpi)};
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  const auto adjust = User32<Adjust>("AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&r, style, FALSE, 0, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&r, style, FALSE, 0);
  }
  return {r.right - r.left, r.bottom - r.top};
}

int MetricAt(int index, int dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  const auto forDpi = User32<ForDpi>("GetSystemMetricsForDpi");
  return forDpi != nullptr ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

}  // namespace win32gui
