#pragma once
// The window's DPI: the layout's pixels (layout/form_layout.h) are those of
// a 96-DPI screen (100 %), and the window multiplies every place, size and
// font by its monitor's DPI over 96, so that a 150 % or 200 % screen shows
// it sharp and whole rather than stretched by the system. The per-monitor
// calls exist from Windows 10 1607 on; before that, the system's DPI
// serves.

#include <windows.h>

namespace win32gui {

inline constexpr int kLayoutDpi = 96;

// A length of the layout at `dpi`.
inline int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, kLayoutDpi); }

// The DPI of the window's monitor; the system's for a null window, or on a
// system without per-monitor DPI.
int WindowDpi(HWND window);

// The outer size of a window of `style` whose client is `width` x `height`
// at `dpi` (its frame and caption drawn at that DPI too).
SIZE OuterSize(int width, int height, DWORD style, int dpi);

// A system metric (SM_CXICON, ...) at `dpi`.
int MetricAt(int index, int dpi);

}  // namespace win32gui
