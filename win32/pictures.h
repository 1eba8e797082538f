#pragma once
// The window's pictures, drawn by the program with GDI+ as the Qt window
// draws them (app/pictures.cpp): the maker's logo, the main panel's
// background, the two image lists of the connection indicator, the window
// icon. Transparent where the stored pictures are white.

#include <windows.h>
// After <windows.h>; GDI+ needs its min and max, and the COM interfaces.
#include <ole2.h>
// After <ole2.h>:
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "layout/form_layout.h"

namespace win32gui {

using Image = std::unique_ptr<Gdiplus::Bitmap>;

// Sizes of the image lists' pictures.
inline constexpr SIZE kCompanyImageSize{150, 41};
inline constexpr SIZE kConnectToDeviceImageSize{120, 32};
inline constexpr SIZE kConnectTwoWayImageSize{32, 32};

// The colour an indicator picture is filled with before its image is drawn
// (0x00F0FBFF as the window stores it: blue, green, red).
inline constexpr layout::Rgb kIndicatorFill{0xFF, 0xFB, 0xF0};

Gdiplus::Color Colour(layout::Rgb rgb, BYTE alpha = 255);

// ImageList_Company: image 0 is the logo's emblem; its words are drawn over
// it with the window's fonts (GDI+ finds only the fonts installed under
// their own names, GDI the system's substitutes too).
std::vector<Image> CompanyImages();
void DrawCompanyWords(HDC dc, HFONT name, HFONT tag);
// The words' fonts: pixels, bold.
inline constexpr layout::Font kCompanyNameFont{24, true};
inline constexpr layout::Font kCompanyTagFont{8, false};
// ImageListConnectToDevice: image 4 idle, image 5 connecting (0 to 3
// repeat the idle picture).
std::vector<Image> ConnectToDeviceImages();
// ImageListConnectTwoWay: image 0 idle, 1 connecting, 2 to 7 the frames of
// the data moving along the cable.
std::vector<Image> ConnectTwoWayImages();
// Image2, the main panel's background, drawn at (x, y) of `g`.
void DrawBackground(Gdiplus::Graphics& g, int x, int y, int width, int height);
// A rounded rectangle's outline, for frames, panels and buttons.
void AddRoundedRect(Gdiplus::GraphicsPath& path, Gdiplus::RectF rect, float radius);
// The window's icon of the given side.
HICON ApplicationIcon(int side);

}  // namespace win32gui
