#pragma once
// The window's pictures, drawn by the program with GDI+ as the Qt window
// draws them (app/pictures.cpp): the maker's logo, the main panel's
// background, the two image lists of the connection indicator, the
// emblem of the programs' icon. Transparent where the stored pictures are
// white.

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

// The image lists are drawn at `dpi` (their sizes above are at 96 DPI), so
// that they stay sharp on a screen of any scale.
//
// ImageList_Company: image 0 is the logo's emblem; its words are drawn over
// it with the window's fonts (GDI+ finds only the fonts installed under
// their own names, GDI the system's substitutes too).
std::vector<Image> CompanyImages(int dpi);
void DrawCompanyWords(HDC dc, HFONT name, HFONT tag, int dpi);
// The words' fonts: pixels, bold.
inline constexpr layout::Font kCompanyNameFont{24, true};
inline constexpr layout::Font kCompanyTagFont{8, false};
// ImageListConnectToDevice: image 4 idle, image 5 connecting (0 to 3
// repeat the idle picture).
std::vector<Image> ConnectToDeviceImages(int dpi);
// ImageListConnectTwoWay: image 0 idle, 1 connecting, 2 to 7 the frames of
// the data moving along the cable.
std::vector<Image> ConnectTwoWayImages(int dpi);
// Image2, the main panel's background, drawn at (x, y) of `g`.
void DrawBackground(Gdiplus::Graphics& g, int x, int y, int width, int height);
// A rounded rectangle's outline, for frames, panels and buttons.
void AddRoundedRect(Gdiplus::GraphicsPath& path, Gdiplus::RectF rect, float radius);
// The maker's emblem in a square of `side` pixels: the programs' icon
// (drawn into aisfw.ico at build time by icon_writer.cpp).
Image EmblemImage(int side);
// The programs' icon of the given side, from the program's resources (the
// resource id 1 of cmake/windows-identity.rc.in), chosen by Windows from the
// sizes the icon file holds.
HICON ApplicationIcon(int side);

}  // namespace win32gui
