/*
 * Draws the window's pictures and the icon's emblem with GDI+. Each picture starts as a
 * transparent premultiplied-ARGB bitmap, sized by Scaled from its 96-DPI size. Its Graphics is
 * then set to anti-aliasing and scaled by dpi over the layout DPI, so the drawing code keeps fixed
 * layout coordinates at every scale. The emblem is drawn in a 100-unit square, which is scaled to
 * the side asked for. Each image list is returned as a vector of frames whose indices match the
 * lists the window expects.
 */
#include "win32/pictures.h"

#include <cmath>
#include <numbers>

#include "win32/dpi.h"

namespace win32gui {
namespace {

using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::GraphicsPath;
using Gdiplus::LinearGradientBrush;
using Gdiplus::Pen;
using Gdiplus::PointF;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;

const layout::Rgb kNavy{0x14, 0x40, 0x6E};
const layout::Rgb kCableIdle{0x9A, 0xA5, 0xB1};
const layout::Rgb kCableActive{0x1F, 0x5F, 0xA8};
const layout::Rgb kPulse{0x2E, 0xAD, 0x4B};
const layout::Rgb kWave{0x8E, 0xC1, 0xF0};
const layout::Rgb kWhite{0xFF, 0xFF, 0xFF};

// The canvas is cleared to alpha 0, so anything left undrawn stays transparent. EmblemImage passes
// no dpi, so its size is taken at the layout DPI.
Image Transparent(SIZE size, int dpi = kLayoutDpi) {
  auto image = std::make_unique<Gdiplus::Bitmap>(Scaled(size.cx, dpi), Scaled(size.cy, dpi),
                                                 PixelFormat32bppPARGB);
  Graphics g(image.get());
  g.Clear(Color(0, 0, 0, 0));
  return image;
}

// Drawing in the pictures' own 96-DPI pixels, onto a bitmap of `dpi`.
void AtDpi(Graphics& g, int dpi) {
  // For example, at 144 DPI against the 96-DPI layout the scale is 1.5, so a pen 2 units wide
  // draws 3 pixels wide.
  const float scale = static_cast<float>(dpi) / kLayoutDpi;
  g.ScaleTransform(scale, scale);
}

void Smooth(Graphics& g) {
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

void RoundPen(Pen& pen) {
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  pen.SetLineJoin(Gdiplus::LineJoinRound);
}

// A horizontal sine line from x0 to x1 around y.
void WaveLine(GraphicsPath& path, float x0, float x1, float y, float amplitude, float period) {
  std::vector<PointF> points;
  // Points are taken one unit apart, with x0 included. From 16 to 84 that gives 69 points, and a
  // period of 22 units draws about three full waves.
  for (float x = x0; x <= x1; x += 1.0F) {
    points.emplace_back(
        x, y + amplitude * static_cast<float>(std::sin((x - x0) / period * 2 * std::numbers::pi)));
  }
  path.AddLines(points.data(), static_cast<INT>(points.size()));
}

// The maker's emblem in a square of side `side` at (x, y): a mast sending
// radio waves above the sea.
void DrawEmblem(Graphics& g, float x, float y, float side) {
  // Save and Restore keep this translation and scale from leaking into the caller's later drawing.
  const Gdiplus::GraphicsState saved = g.Save();
  g.TranslateTransform(x, y);
  // All coordinates below run from 0 to 100. At side 39 the scale is 0.39, so the 96-unit rounded
  // square becomes about 37 pixels.
  g.ScaleTransform(side / 100.0F, side / 100.0F);
  LinearGradientBrush fill(PointF(0, 0), PointF(0, 100), Color(255, 0x24, 0x5E, 0x9C),
                           Colour(kNavy));
  GraphicsPath body;
  AddRoundedRect(body, RectF(2, 2, 96, 96), 20);
  g.FillPath(&fill, &body);

  Pen white(Colour(kWhite), 7);
  RoundPen(white);
  g.DrawLine(&white, PointF(50, 36), PointF(50, 70));  // mast
  g.DrawLine(&white, PointF(38, 70), PointF(62, 70));  // deck
  SolidBrush dot(Colour(kWhite));
  g.FillEllipse(&dot, 45.0F, 27.0F, 10.0F, 10.0F);
  Pen waves(Colour(kWhite), 5);
  RoundPen(waves);
  // Both arcs are centred on the dot's centre (50, 32). One sweeps 80 degrees around the right
  // side (from -40), the other around the left (from 140), so the waves spread both ways from the
  // mast's top.
  for (const float r : {14.0F, 25.0F}) {
    const RectF arc(50 - r, 32 - r, 2 * r, 2 * r);
    g.DrawArc(&waves, arc, -40, 80);
    g.DrawArc(&waves, arc, 140, 80);
  }
  Pen sea(Colour(kWave), 6);
  RoundPen(sea);
  GraphicsPath line;
  WaveLine(line, 16, 84, 83, 4, 22);
  g.DrawPath(&sea, &line);
  g.Restore(saved);
}

void DrawComputer(Graphics& g) {
  const Color frame(255, 0x3A, 0x4A, 0x5C);
  LinearGradientBrush screen(PointF(0, 4), PointF(0, 20), Color(255, 0xD8, 0xEA, 0xFB),
                             Color(255, 0x8E, 0xB8, 0xE4));
  GraphicsPath outline;
  AddRoundedRect(outline, RectF(2.5F, 3.5F, 26, 18), 2);
  g.FillPath(&screen, &outline);
  Pen pen(frame, 1.5F);
  g.DrawPath(&pen, &outline);
  SolidBrush stand(frame);
  g.FillRectangle(&stand, RectF(13, 22, 5, 4));
  GraphicsPath foot;
  AddRoundedRect(foot, RectF(8, 26, 15, 3), 1);
  g.FillPath(&stand, &foot);
}

void DrawTransponder(Graphics& g) {
  Pen antenna(Colour(kNavy), 1.5F);
  RoundPen(antenna);
  g.DrawLine(&antenna, PointF(113, 7), PointF(113, 1));
  SolidBrush navy(Colour(kNavy));
  GraphicsPath body;
  AddRoundedRect(body, RectF(86.5F, 7.5F, 31, 20), 3);
  g.FillPath(&navy, &body);
  g.DrawPath(&antenna, &body);
  SolidBrush display(Color(255, 0xB8, 0xE0, 0xB0));
  GraphicsPath screen;
  AddRoundedRect(screen, RectF(90, 11, 16, 10), 1);
  g.FillPath(&display, &screen);
  SolidBrush keys(Color(255, 0xE4, 0xEC, 0xF4));
  for (const float y : {11.5F, 16.0F, 20.5F}) g.FillEllipse(&keys, 110.4F, y - 1.6F, 3.2F, 3.2F);
  SolidBrush text(Color(255, 0x3C, 0x8C, 0x3C));
  g.FillRectangle(&text, RectF(92, 13, 9, 1.5F));
  g.FillRectangle(&text, RectF(92, 16.5F, 6, 1.5F));
}

Image ConnectToDevice(bool active, int dpi) {
  Image image = Transparent(kConnectToDeviceImageSize, dpi);
  Graphics g(image.get());
  Smooth(g);
  AtDpi(g, dpi);
  DrawComputer(g);
  DrawTransponder(g);
  // Only the pen differs between the two states: a solid blue line for active, a dashed grey one
  // for idle. The line runs from the screen's right edge to just short of the transponder at 86.5.
  Pen cable(Colour(active ? kCableActive : kCableIdle), 2);
  cable.SetStartCap(Gdiplus::LineCapRound);
  cable.SetEndCap(Gdiplus::LineCapRound);
  if (!active) cable.SetDashStyle(Gdiplus::DashStyleDash);
  g.DrawLine(&cable, PointF(30, 17), PointF(85, 17));
  return image;
}

// Two arrows, one each way; `pulse` 0 to 5 places a dot on each, -1 none.
Image TwoWay(layout::Rgb colour, int pulse, int dpi) {
  Image image = Transparent(kConnectTwoWayImageSize, dpi);
  Graphics g(image.get());
  Smooth(g);
  AtDpi(g, dpi);
  Pen pen(Colour(colour), 2);
  RoundPen(pen);
  g.DrawLine(&pen, PointF(4, 11), PointF(27, 11));
  const PointF right[] = {PointF(22, 7), PointF(27, 11), PointF(22, 15)};
  g.DrawLines(&pen, right, 3);
  g.DrawLine(&pen, PointF(5, 21), PointF(28, 21));
  const PointF left[] = {PointF(10, 17), PointF(5, 21), PointF(10, 25)};
  g.DrawLines(&pen, left, 3);
  if (pulse >= 0) {
    SolidBrush dot(Colour(kPulse));
    const float r = 2.6F;
    // Each step moves the top dot right and the bottom dot left by 3.5 units. For example, pulse 5
    // puts them at x 23.5 and x 8.5, each with radius 2.6.
    g.FillEllipse(&dot, 6 + 3.5F * pulse - r, 11 - r, 2 * r, 2 * r);
    g.FillEllipse(&dot, 26 - 3.5F * pulse - r, 21 - r, 2 * r, 2 * r);
  }
  return image;
}

}  // namespace

// Gdiplus::Color takes alpha first; the default alpha of 255 is opaque.
Gdiplus::Color Colour(layout::Rgb rgb, BYTE alpha) { return {alpha, rgb.r, rgb.g, rgb.b}; }

// The four corner arcs, each with diameter 2·radius, are added clockwise from the top-left. The
// path joins consecutive arcs with straight edges, and CloseFigure adds the last edge back to the
// start.
void AddRoundedRect(GraphicsPath& path, RectF rect, float radius) {
  const float d = 2 * radius;
  path.AddArc(rect.X, rect.Y, d, d, 180, 90);
  path.AddArc(rect.X + rect.Width - d, rect.Y, d, d, 270, 90);
  path.AddArc(rect.X + rect.Width - d, rect.Y + rect.Height - d, d, d, 0, 90);
  path.AddArc(rect.X, rect.Y + rect.Height - d, d, d, 90, 90);
  path.CloseFigure();
}

std::vector<Image> CompanyImages(int dpi) {
  Image logo = Transparent(kCompanyImageSize, dpi);
  Graphics g(logo.get());
  Smooth(g);
  AtDpi(g, dpi);
  // The emblem fills a 39-unit square at (1, 1) in the 150×41 picture, which leaves x 46 onwards
  // for the words DrawCompanyWords writes.
  DrawEmblem(g, 1, 1, 39);
  std::vector<Image> images;
  images.push_back(std::move(logo));
  return images;
}

void DrawCompanyWords(HDC dc, HFONT name, HFONT tag, int dpi) {
  // Each edge is given in 96-DPI units and scaled to the device pixels of dpi.
  const auto box = [dpi](int left, int top, int right, int bottom) {
    return RECT{Scaled(left, dpi), Scaled(top, dpi), Scaled(right, dpi), Scaled(bottom, dpi)};
  };
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ old = SelectObject(dc, name);
  SetTextColor(dc, RGB(kNavy.r, kNavy.g, kNavy.b));
  SetTextCharacterExtra(dc, Scaled(1, dpi));
  RECT word = box(46, 0, 150, 31);
  // The name sits on the bottom of its 0 to 31 band; DT_BOTTOM takes effect only together with
  // DT_SINGLELINE.
  DrawTextW(dc, L"ZELO", -1, &word, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, tag);
  SetTextCharacterExtra(dc, 0);
  SetTextColor(dc, RGB(0x24, 0x5E, 0x9C));
  RECT line = box(47, 28, 150, 40);
  DrawTextW(dc, L"MARINE ELECTRONICS", -1, &line,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The DC's earlier font is selected back, so neither given font stays selected in it.
  SelectObject(dc, old);
}

std::vector<Image> ConnectToDeviceImages(int dpi) {
  std::vector<Image> images;
  // Five idle copies followed by one active picture put idle at index 4 and connecting at index 5.
  for (int i = 0; i < 5; ++i) images.push_back(ConnectToDevice(false, dpi));
  images.push_back(ConnectToDevice(true, dpi));
  return images;
}

std::vector<Image> ConnectTwoWayImages(int dpi) {
  std::vector<Image> frames;
  frames.push_back(TwoWay(kCableIdle, -1, dpi));
  frames.push_back(TwoWay(kCableActive, -1, dpi));
  // This gives eight frames: 0 is idle grey with no dot, 1 is active blue with no dot, and 2 to 7
  // carry the pulses 0 to 5.
  for (int pulse = 0; pulse < 6; ++pulse) frames.push_back(TwoWay(kCableActive, pulse, dpi));
  return frames;
}

void DrawBackground(Graphics& g, int x, int y, int width, int height) {
  const Gdiplus::GraphicsState saved = g.Save();
  g.TranslateTransform(static_cast<float>(x), static_cast<float>(y));
  // The clip keeps the gradient and the waves inside the given rectangle after the translation.
  g.SetClip(RectF(0, 0, static_cast<float>(width), static_cast<float>(height)));
  // The gradient runs from -1 to height+1, so the top and bottom rows fall inside it rather than
  // on its ends, where a wrapping gradient can show the other colour.
  LinearGradientBrush sky(PointF(0, -1), PointF(0, static_cast<float>(height) + 1),
                          Color(255, 0xC6, 0xDE, 0xF7), Color(255, 0xA6, 0xCA, 0xF0));
  g.FillRectangle(&sky, 0, 0, width, height);
  // A calm sea along the bottom.
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  for (int i = 0; i < 3; ++i) {
    // The three waves fade from alpha 70 through 52 to 34 as they go down. They sit 30, 21 and 12
    // pixels above the bottom, with periods of 90, 110 and 130.
    Pen pen(Colour(kWhite, static_cast<BYTE>(70 - 18 * i)), 2);
    GraphicsPath wave;
    WaveLine(wave, 0, w, h - 30 + 9 * static_cast<float>(i), 3, 90 + 20 * static_cast<float>(i));
    g.DrawPath(&pen, &wave);
  }
  g.Restore(saved);
}

Image EmblemImage(int side) {
  Image image = Transparent({side, side});
  Graphics g(image.get());
  Smooth(g);
  // No DPI scale is applied here, so side is taken as pixels and the emblem is scaled by side/100.
  DrawEmblem(g, 0, 0, static_cast<float>(side));
  return image;
}

HICON ApplicationIcon(int side) {
  // Without LR_SHARED the returned icon belongs to the caller, who frees it with DestroyIcon; the
  // result is null when no such resource can be loaded.
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
}

}  // namespace win32gui
