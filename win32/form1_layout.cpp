// Building TForm1's child windows from the shared layout, painting the
// backdrop they sit on, and drawing the owner-drawn ones: the texts, the
// buttons and the pictures. Every place, size and font of the layout is
// taken at the window's DPI (win32/dpi.h), and made again when the window
// moves to a monitor of another DPI.

#include <windows.h>
// After <windows.h>:
#include <commctrl.h>

#include "layout/contrast.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/form1.h"
#include "win32/wide_text.h"

namespace win32gui {

using layout::Region;
using upgrade::Control;

namespace {

// GDI's COLORREF keeps red in the low byte, then green, then blue; DrawLabel unpacks the core's
// colours in that same order.
COLORREF Ref(layout::Rgb c) { return RGB(c.r, c.g, c.b); }

// The window's own texts beside the core's, by id.
const layout::Extra* ExtraOf(int id) {
  // The layout entry of a text the window adds itself. Any other id gives nullptr, and DrawLabel
  // then treats the child as one of the core's labels.
  switch (id) {
    case kFirmwareFolderLabelId:
      return &layout::kFirmwareFolderLabel;
    case kTransferTimeId:
      return &layout::kTransferTime;
    case kOverallCaptionId:
      return &layout::kOverallCaption;
    case kOverallPercentId:
      return &layout::kOverallPercent;
    case kLastRunId:
      return &layout::kLastRun;
    default:
      return nullptr;
  }
}

// DT_NOPREFIX makes an ampersand show as itself. Both left alignments give DT_LEFT, because
// DrawAligned does the vertical placement. A single line that is too long ends in an ellipsis; a
// wrapped text breaks at words.
UINT TextFormat(layout::Align align, bool wrap) {
  UINT format = DT_NOPREFIX;
  switch (align) {
    case layout::Align::LeftMiddle:
    case layout::Align::LeftTop:
      format |= DT_LEFT;
      break;
    case layout::Align::Centre:
      format |= DT_CENTER;
      break;
    case layout::Align::RightMiddle:
      format |= DT_RIGHT;
      break;
  }
  format |= wrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_END_ELLIPSIS);
  return format;
}

// Draws `text` in `box`, aligned as the layout says (a wrapped text in the
// middle is placed by its measured height).
void DrawAligned(HDC dc, const std::wstring& text, RECT box, layout::Align align, bool wrap) {
  UINT format = TextFormat(align, wrap);
  // Every alignment except LeftTop is centred vertically. DT_VCENTER works only on single lines,
  // so a wrapped text is measured first and its box moved down by half the spare room. Example: a
  // box 40 high with a text measured at 24 moves its top down by 8. A text taller than its box
  // keeps the box's top.
  const bool middle = align != layout::Align::LeftTop;
  if (middle && !wrap) format |= DT_VCENTER;
  if (middle && wrap) {
    RECT measured = box;
    // DT_CALCRECT draws nothing. It keeps the box's width and sets `measured.bottom` to the height
    // the wrapped text needs.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    const int room = box.bottom - box.top;
    if (height < room) box.top += (room - height) / 2;
  }
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

// The child's window rectangle, mapped from screen coordinates into its parent's client
// coordinates (the 2 maps both corners). It is used to find the child's part of the backdrop
// bitmap and to compare where labels lie.
RECT ClientRectOf(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

int TForm1::Scaled(int pixels) const { return win32gui::Scaled(pixels, dpi_); }

// Each edge is scaled on its own rather than the width, so two rectangles that share an edge in
// the layout still share it after rounding.
RECT TForm1::ScaledRect(layout::Rect rect) const {
  return {Scaled(rect.x), Scaled(rect.y), Scaled(rect.Right()), Scaled(rect.Bottom())};
}

// Fonts are cached by (pixels, bold, underline) and kept until ChangeDpi deletes them. A negative
// height asks for the character height rather than the cell height, so the text size matches the
// layout's pixel size.
HFONT TForm1::Font(layout::Font font, bool underline) {
  const auto key = std::tuple{font.pixels, font.bold, underline};
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  const std::wstring family = Wide(layout::kFontFamily);
  HFONT made = CreateFontW(-Scaled(font.pixels), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                           underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           family.c_str());
  fonts_.emplace(key, made);
  return made;
}

// `page` is not used here. The rectangle is turned from its region into client coordinates and
// stored unscaled in placed_, so PlaceChildren can place the child again at any DPI. The id goes
// in the HMENU argument, which is a child window's control id. Children start with empty text and
// are visible only if `style` says so.
HWND TForm1::MakeChild(const wchar_t* windowClass, DWORD style, Region region, int page,
                       layout::Rect rect, int id, DWORD exStyle) {
  (void)page;
  const layout::Rect r = layout::InClient(region, rect);
  const RECT at = ScaledRect(r);
  HWND child =
      CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | style, at.left, at.top,
                      at.right - at.left, at.bottom - at.top, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  // The layout's default font. FALSE skips a redraw, since the child was just made.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(Font({})), FALSE);
  placed_.push_back({child, r, 0});
  return child;
}

// Every child made from the layout is moved and resized at dpi_ and given its font again: the log
// panes get logFont_, all others the default font. For combo boxes, CB_SETITEMHEIGHT with -1 sets
// the height of the selection field, not of the list items.
void TForm1::PlaceChildren() {
  for (const Placed& child : placed_) {
    const RECT at = ScaledRect(child.rect);
    SetWindowPos(child.window, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const bool logPane = child.window == logPanes_[0] || child.window == logPanes_[1];
    SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(logPane ? logFont_ : Font({})),
                 FALSE);
    if (child.itemHeight > 0) {
      SendMessageW(child.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   Scaled(child.itemHeight));
    }
  }
  // The hidden status bar's panels.
  std::array<int, layout::kStatusBarWidths.size()> edges{};
  // SB_SETPARTS takes each panel's right edge, so the edges are a running sum of the layout
  // widths, scaled after summing. Example: widths 100 and 150 give edges Scaled(100) and
  // Scaled(250), which avoids adding up rounding errors.
  int right = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i] = Scaled(right += layout::kStatusBarWidths[i]);
  }
  // StatusBarPanel0 and StatusBarClock share this one status bar window.
  SendMessageW(Bound(Control::StatusBarPanel0).window, SB_SETPARTS, edges.size(),
               reinterpret_cast<LPARAM>(edges.data()));
}

void TForm1::MakeBackdrop() {
  // The old bitmap is selected out of the DC before it is deleted, because a bitmap still selected
  // into a DC cannot be deleted.
  if (backdrop_ != nullptr) {
    SelectObject(backdrop_, backdropOld_);
    DeleteObject(backdropBitmap_);
    DeleteDC(backdrop_);
  }
  // One bitmap of the whole client, log area included.
  HDC screen = GetDC(window_);
  backdrop_ = CreateCompatibleDC(screen);
  // Sized to the client with the log area included, so the one bitmap serves whether the log panes
  // are shown or not. It is compatible with the window's DC, so BitBlt copies from it without
  // conversion.
  backdropBitmap_ = CreateCompatibleBitmap(screen, Scaled(layout::kClientWidth),
                                           Scaled(layout::kLogClientHeight));
  backdropOld_ = SelectObject(backdrop_, backdropBitmap_);
  ReleaseDC(window_, screen);
}

void TForm1::ChangeDpi(int dpi, const RECT& suggested) {
  // A non-positive or unchanged DPI does nothing.
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  // The children take the new fonts before the old ones go.
  std::map<std::tuple<int, bool, bool>, HFONT> oldFonts = std::move(fonts_);
  fonts_.clear();
  const HFONT oldLogFont = std::exchange(logFont_, MakeLogFont());
  // The pictures are remade at the new DPI, because DrawPicture draws them pixel for pixel without
  // scaling.
  company_ = CompanyImages(dpi_);
  toDevice_ = ConnectToDeviceImages(dpi_);
  twoWay_ = ConnectTwoWayImages(dpi_);
  Bound(Control::ImageConnectToDevice).images = &toDevice_;
  Bound(Control::ImageConnectTwoWay).images = &twoWay_;
  PlaceChildren();
  for (auto& [key, font] : oldFonts) DeleteObject(font);
  DeleteObject(oldLogFont);
  // The backdrop is remade at the new size and painted, and the colours behind the texts are found
  // again, since the pixels under each text have moved.
  MakeBackdrop();
  PaintBackdrop();
  FindBackdrops();
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Erase and repaint the whole window at its new size.
  InvalidateRect(window_, nullptr, TRUE);
}

void TForm1::BuildControls() {
  // The pictures, brushes and backdrop bitmap must exist before any child is made, because
  // children draw from them. FindBackdrops runs last because it reads pixels of the painted
  // backdrop.
  company_ = CompanyImages(dpi_);
  toDevice_ = ConnectToDeviceImages(dpi_);
  twoWay_ = ConnectTwoWayImages(dpi_);
  pageBrush_ = CreateSolidBrush(Ref(layout::kPageColour));
  readOnlyBrush_ = CreateSolidBrush(Ref(layout::kReadOnlyFill));
  skyBrush_ = CreateSolidBrush(Ref(layout::kSkyBlue));
  MakeBackdrop();

  // The logo: click opens the maker's web address.
  MakeChild(L"STATIC", SS_OWNERDRAW | SS_NOTIFY | WS_VISIBLE, Region::Header, 0,
            {layout::kLogoX, layout::kLogoY, kCompanyImageSize.cx, kCompanyImageSize.cy}, kLogoId);

  // Each control in the layout gets a binding whose kind decides how it is drawn and updated.
  // Pages and status panels get no window of their own here.
  for (const layout::Place& place : layout::kPlaces) {
    Binding& binding = Bound(place.control);
    const int id = ControlId(place.control);
    switch (place.control) {
      case Control::SpeedButtonStart:
      case Control::SpeedButtonExit1:
      case Control::SpeedButtonCancel:
      case Control::SpeedButtonFrmVerWantToContinueYes:
      case Control::SpeedButtonFrmVerWantToContinueNo:
      case Control::SpeedButtonFrmUpgFinish:
      case Control::SpeedButtonExit:
      case Control::OpenPort:
        // OpenPort is a toggle: DrawButton shows it pressed while its state is down.
        binding.kind = place.control == Control::OpenPort ? Kind::Toggle : Kind::Button;
        binding.window = MakeChild(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, place.region, place.page,
                                   place.rect, id);
        break;
      case Control::RadioButtonConnectionModeManual:
      case Control::RadioButtonConnectionModeAuto:
        // Not automatic: the core decides which is checked.
        binding.kind = Kind::Radio;
        binding.window = MakeChild(L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, place.region, place.page,
                                   place.rect, id);
        break;
      // The port list is CBS_DROPDOWN so a port name can also be typed; the baud list only offers
      // its entries.
      case Control::cbxComPort:
      case Control::cbxBaudRate: {
        const bool port = place.control == Control::cbxComPort;
        binding.kind = port ? Kind::PortList : Kind::BaudList;
        // A combo box's window height includes its open list, so 160 layout pixels are added for
        // the list.
        layout::Rect dropped = place.rect;
        dropped.height += 160;  // the open list
        binding.window = MakeChild(
            WC_COMBOBOXW,
            (port ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST) | WS_VSCROLL | WS_TABSTOP,
            place.region, place.page, dropped, id);
        // The selection field is 6 layout pixels lower than the place's height. It is stored in
        // placed_ so PlaceChildren can scale it again.
        placed_.back().itemHeight = place.rect.height - 6;
        SendMessageW(binding.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     Scaled(placed_.back().itemHeight));
        break;
      }
      case Control::EditAutoDetectComPort:
      case Control::EditAutoDetectBaudRate:
        binding.kind = Kind::Edit;
        binding.window = MakeChild(WC_EDITW, ES_READONLY | ES_AUTOHSCROLL, place.region, place.page,
                                   place.rect, id, WS_EX_CLIENTEDGE);
        break;
      case Control::ProgressBar2:
        binding.kind = Kind::Progress;
        binding.window =
            MakeChild(PROGRESS_CLASSW, PBS_SMOOTH, place.region, place.page, place.rect, id);
        // The bar counts percent, 0 to 100, one step at a time.
        SendMessageW(binding.window, PBM_SETRANGE32, 0, 100);
        SendMessageW(binding.window, PBM_SETSTEP, 1, 0);
        break;
      case Control::PageControlFirmwareUpgradeStage:
      case Control::PageControlDetectComPortMode:
        // No window is made, so binding.window stays nullptr. Its state.value is the page shown,
        // which PaintBackdrop reads.
        binding.kind = Kind::Pages;  // a page is its children shown together
        break;
      case Control::ImageConnectToDevice:
      case Control::ImageConnectTwoWay:
        binding.kind = Kind::Picture;
        // The binding points at the member vector, and DrawPicture draws the entry at the
        // binding's state.value.
        binding.images = place.control == Control::ImageConnectToDevice ? &toDevice_ : &twoWay_;
        binding.window =
            MakeChild(L"STATIC", SS_OWNERDRAW, place.region, place.page, place.rect, id);
        break;
      case Control::StatusBarPanel0:
      case Control::StatusBarClock:
        binding.kind = Kind::StatusPanel;
        // The window is set after the loop, once the status bar exists.
        binding.statusPart = place.control == Control::StatusBarPanel0 ? 0 : 1;
        break;
      default:
        binding.kind = Kind::Label;
        // Only the web label gets SS_NOTIFY, so it alone among the labels reports clicks;
        // DrawLabel also underlines it.
        binding.window = MakeChild(
            L"STATIC", SS_OWNERDRAW | (place.control == Control::LabelZELOWeb ? SS_NOTIFY : 0),
            place.region, place.page, place.rect, id);
        break;
    }
  }

  // The hidden status bar with its four panels (PlaceChildren divides it).
  HWND status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD, 0, 0, 0, 0, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)),
                                instance_, nullptr);
  Bound(Control::StatusBarPanel0).window = status;
  Bound(Control::StatusBarClock).window = status;

  // The window's own parts.
  const auto extra = [this](const wchar_t* windowClass, DWORD style, const layout::Extra& e,
                            int id) {
    return MakeChild(windowClass, style, e.region, e.page, e.rect, id);
  };
  folderLabel_ =
      extra(L"STATIC", SS_OWNERDRAW, layout::kFirmwareFolderLabel, kFirmwareFolderLabelId);
  folderButton_ = extra(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, layout::kFirmwareFolderButton,
                        kFirmwareFolderButtonId);
  // DrawButton draws this caption from the window text.
  SetWindowTextW(folderButton_, L"Firmware folder...");
  transferTime_ = extra(L"STATIC", SS_OWNERDRAW, layout::kTransferTime, kTransferTimeId);
  overallCaption_ = extra(L"STATIC", SS_OWNERDRAW, layout::kOverallCaption, kOverallCaptionId);
  SetWindowTextW(overallCaption_, Wide(layout::kOverallCaptionText).c_str());
  overallBar_ = extra(PROGRESS_CLASSW, PBS_SMOOTH, layout::kOverallBar, kOverallBarId);
  SendMessageW(overallBar_, PBM_SETRANGE32, 0, 100);
  overallPercent_ = extra(L"STATIC", SS_OWNERDRAW, layout::kOverallPercent, kOverallPercentId);
  lastRun_ = extra(L"STATIC", SS_OWNERDRAW, layout::kLastRun, kLastRunId);
  BuildLogPanes();
  BuildMenu();
  // The log panes and the status bar were made at size 0; this gives them their places.
  PlaceChildren();
  PaintBackdrop();
  FindBackdrops();
}

// For each control in kPlaces, this finds the colour DrawLabel keeps its text readable against.
// The window's own texts are not covered here: DrawLabel tests them against the page colour.
void TForm1::FindBackdrops() {
  for (const layout::Place& place : layout::kPlaces) {
    layout::Rgb& behind = behind_[static_cast<std::size_t>(place.control)];
    switch (place.region) {
      case Region::Header:
        // The header fades from white to kHeaderFade, its darkest colour.
        behind = layout::kHeaderFade;  // its darkest
        break;
      case Region::Page:
      case Region::ModePage:
        behind =
            place.control == Control::LabelConnectionStatus ? kIndicatorFill : layout::kPageColour;
        break;
      case Region::StatusBar:
        behind = layout::kSkyBlue;
        break;
      case Region::Panel: {
        // On the background picture, or over the pages: the darkest pixel
        // under the text (the texts are dark).
        const RECT r = ScaledRect(layout::InClient(place.region, place.rect));
        // This starts from white and keeps the pixel of lowest relative luminance under the
        // control's rectangle. It makes one GetPixel call per pixel, every time it runs. An empty
        // rectangle leaves the colour white.
        behind = {255, 255, 255};
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(backdrop_, x, y);
            const layout::Rgb pixel{GetRValue(c), GetGValue(c), GetBValue(c)};
            if (layout::RelativeLuminance(pixel) < layout::RelativeLuminance(behind)) {
              behind = pixel;
            }
          }
        }
        break;
      }
    }
  }
}

// A fixed-pitch font, so the logged columns line up. The caller owns the handle: BuildLogPanes
// keeps it, and ChangeDpi deletes the old one.
HFONT TForm1::MakeLogFont() const {
  return CreateFontW(-Scaled(layout::kLogFontPixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                     FIXED_PITCH | FF_MODERN, L"Courier New");
}

void TForm1::BuildLogPanes() {
  logFont_ = MakeLogFont();
  const int ids[] = {kMemoTxId, kMemoRxId};
  // The loop indexes `ids` and logPanes_, each of two entries. The panes start at size 0 and are
  // placed by PlaceChildren from the stored layout rectangles.
  for (std::size_t i = 0; i < layout::kLogPanes.size(); ++i) {
    logPanes_[i] =
        CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                            ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                        0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])),
                        instance_, nullptr);
    placed_.push_back({logPanes_[i], layout::kLogPanes[i].rect, 0});
    SendMessageW(logPanes_[i], EM_SETLIMITTEXT, 0, 0);  // no limit of its own: ours holds
  }
}

void TForm1::BuildMenu() {
  // The accelerator sends the same command id as the menu's first item, so F12 and the menu do the
  // same thing. "\tF12" shows the key at the right of the item.
  menu_ = CreatePopupMenu();
  AppendMenuW(menu_, MF_STRING, kShowLogPanesCommand, L"Show log panes\tF12");
  AppendMenuW(menu_, MF_STRING, kSaveLogPanesCommand, L"Save log panes...");
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu_, MF_STRING, kChooseFolderCommand, L"Firmware folder...");
  ACCEL keys[] = {{FVIRTKEY, VK_F12, static_cast<WORD>(kShowLogPanesCommand)}};
  accelerators_ = CreateAcceleratorTableW(keys, 1);
}

void TForm1::PaintBackdrop() {
  using Gdiplus::Color;
  using Gdiplus::RectF;
  // GDI+ paints the backdrop into the memory DC. The scale transform lets every shape below be
  // given in layout pixels.
  Gdiplus::Graphics g(backdrop_);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // Drawn in the layout's pixels, at the window's DPI.
  const float scale = static_cast<float>(dpi_) / kLayoutDpi;
  g.ScaleTransform(scale, scale);
  Gdiplus::SolidBrush sky(Colour(layout::kSkyBlue));
  // Sky blue under everything, the log area included.
  g.FillRectangle(&sky, 0, 0, layout::kClientWidth, layout::kLogClientHeight);

  // The header fades from white to the right.
  const layout::Rect h = layout::kHeader;
  // The gradient reaches one pixel past each side of the header, so the header's edge pixels fall
  // inside the brush's span rather than where its pattern starts again.
  Gdiplus::LinearGradientBrush fade(Gdiplus::Point(h.x - 1, 0), Gdiplus::Point(h.Right() + 1, 0),
                                    Color(255, 255, 255, 255), Colour(layout::kHeaderFade));
  const Color colours[] = {Color(255, 255, 255, 255), Color(255, 255, 255, 255),
                           Colour(layout::kHeaderFade)};
  const Gdiplus::REAL positions[] = {0.0F, 0.45F, 1.0F};
  // White for the first 45% of the header, then fading to kHeaderFade at the right end. Example:
  // in a header 600 wide, the fade starts about 270 pixels in.
  fade.SetInterpolationColors(colours, positions, 3);
  g.FillRectangle(&fade, h.x, h.y, h.width, h.height);
  Gdiplus::SolidBrush navy(Colour(layout::kTitleNavy));
  const layout::Rect rule = layout::kHeaderRule;
  g.FillRectangle(&navy, rule.x, rule.y, rule.width, rule.height);

  // The main panel: its background picture and the rounded frame of the
  // pages.
  const layout::Rect panel = layout::kPanel;
  DrawBackground(g, panel.x, panel.y, panel.width, panel.height);
  const layout::Rect frame = layout::InClient(Region::Panel, layout::kFrame);
  Gdiplus::GraphicsPath outline;
  // The rectangle is inset by half a pixel on each side, so the one-pixel border drawn centred on
  // the path stays inside the frame's rectangle.
  AddRoundedRect(outline,
                 RectF(frame.x + 0.5F, frame.y + 0.5F, frame.width - 1.0F, frame.height - 1.0F),
                 layout::kFrameRadius);
  Gdiplus::SolidBrush page(Colour(layout::kPageColour));
  g.FillPath(&page, &outline);
  Gdiplus::Pen border(Colour(layout::kFrameBorder), 1);
  g.DrawPath(&border, &outline);

  // The page decorations depend on the page shown, so this painting holds for the current page
  // only.
  const int shown = Bound(Control::PageControlFirmwareUpgradeStage).state.value;
  if (shown == layout::kFirmwareFolderLabel.page) {
    // The checklist's item numbers.
    Gdiplus::SolidBrush fill(Colour(layout::kItemNumberFill));
    // Three circles, each kItemStep below the last, behind the checklist's numbers.
    for (int i = 0; i < 3; ++i) {
      const layout::Rect r = layout::InClient(
          Region::Page, {layout::kItemNumber.x, layout::kItemNumber.y + i * layout::kItemStep,
                         layout::kItemNumber.width, layout::kItemNumber.height});
      g.FillEllipse(&fill, r.x, r.y, r.width, r.height);
    }
  }
  if (shown == layout::kIndicatorPanel.page) {
    const layout::Rect r = layout::InClient(Region::Page, layout::kIndicatorPanel.rect);
    Gdiplus::GraphicsPath indicator;
    AddRoundedRect(indicator, RectF(r.x + 0.5F, r.y + 0.5F, r.width - 1.0F, r.height - 1.0F),
                   layout::kIndicatorRadius);
    Gdiplus::SolidBrush fill(Colour(kIndicatorFill));
    g.FillPath(&fill, &indicator);
    Gdiplus::Pen edge(Colour(layout::kIndicatorBorder), 1);
    g.DrawPath(&edge, &indicator);
  }
  // Flush sends the GDI+ drawing to the DC before GDI draws text on the same DC.
  g.Flush();

  // Texts of the backdrop: the item numbers and the log panes' headings.
  SetBkMode(backdrop_, TRANSPARENT);
  if (shown == layout::kFirmwareFolderLabel.page) {
    SelectObject(backdrop_, Font({layout::kFontPixels, true}));
    SetTextColor(backdrop_, RGB(255, 255, 255));
    // GDI ignores the GDI+ transform, so the same circle rectangles are scaled with ScaledRect
    // before the numbers 1 to 3 are drawn on them in white.
    for (int i = 0; i < 3; ++i) {
      const layout::Rect r = layout::InClient(
          Region::Page, {layout::kItemNumber.x, layout::kItemNumber.y + i * layout::kItemStep,
                         layout::kItemNumber.width, layout::kItemNumber.height});
      RECT box = ScaledRect(r);
      const std::wstring number = std::to_wstring(i + 1);
      DrawTextW(backdrop_, number.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  SelectObject(backdrop_, Font({layout::kFontPixels, true}));
  SetTextColor(backdrop_, RGB(layout::kText.r, layout::kText.g, layout::kText.b));
  // Each pane's heading is drawn in a strip kLogHeadingHeight high just above the pane, on every
  // page, since the log area is part of the bitmap.
  for (const layout::LogPanePlace& pane : layout::kLogPanes) {
    RECT box = ScaledRect({pane.rect.x, pane.rect.y - layout::kLogHeadingHeight, pane.rect.width,
                           layout::kLogHeadingHeight});
    DrawTextW(backdrop_, Wide(pane.heading).c_str(), -1, &box,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

// The part of the backdrop under the child is copied to the child's origin, so an owner-drawn
// child looks transparent over the painted backdrop. This takes the window rectangle as the client
// area, which holds for children without a border.
void TForm1::CopyBackdrop(HDC dc, HWND child) {
  const RECT r = ClientRectOf(child);
  BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, backdrop_, r.left, r.top, SRCCOPY);
}

// Colours are chosen by control id. The read-only scan boxes get kReadOnlyFill, the log panes get
// no brush from here, and every other child, such as the radio buttons, gets the page colour with
// the layout's text colour.
HBRUSH TForm1::ColourFor(HDC dc, HWND child) {
  // Read-only boxes: what the scan tries; radio buttons: on the page.
  const int id = GetDlgCtrlID(child);
  if (id == ControlId(Control::EditAutoDetectComPort) ||
      id == ControlId(Control::EditAutoDetectBaudRate)) {
    SetBkColor(dc, Ref(layout::kReadOnlyFill));
    return readOnlyBrush_;
  }
  if (id == kMemoTxId || id == kMemoRxId) return nullptr;
  SetBkColor(dc, Ref(layout::kPageColour));
  SetTextColor(dc, Ref(layout::kText));
  return pageBrush_;
}

void TForm1::DrawItem(const DRAWITEMSTRUCT& item) {
  const int id = static_cast<int>(item.CtlID);
  // Every owner-drawn button goes through DrawButton: the core's buttons, OpenPort and the folder
  // button.
  if (item.CtlType == ODT_BUTTON) {
    DrawButton(item, id);
  } else if (id == kLogoId || id == ControlId(Control::ImageConnectToDevice) ||
             id == ControlId(Control::ImageConnectTwoWay)) {
    DrawPicture(item, id);
  } else {
    // Every other owner-drawn static is a text.
    DrawLabel(item, id);
  }
}

void TForm1::DrawLabel(const DRAWITEMSTRUCT& item, int id) {
  HDC dc = item.hDC;
  CopyBackdrop(dc, item.hwndItem);
  SetBkMode(dc, TRANSPARENT);
  const RECT box = item.rcItem;
  // The window's own texts are drawn on their own, checked against the page colour. Only the
  // last-run line wraps.
  if (const layout::Extra* extra = ExtraOf(id)) {
    SelectObject(dc, Font(extra->font));
    SetTextColor(dc, Ref(layout::ReadableOn(extra->colour, layout::kPageColour)));
    // The line on the last run may take two lines.
    DrawAligned(dc, WindowText(item.hwndItem), box, extra->align, extra == &layout::kLastRun);
    return;
  }
  // Labels that lie exactly on one another (a version's two labels) are
  // drawn together, so that either reads, as in the Qt window.
  const RECT mine = ClientRectOf(item.hwndItem);
  // Every label with exactly this one's rectangle is drawn into this child, in kPlaces order, so
  // later ones draw over earlier ones. The visibility test skips only other labels, so this
  // child's own text is always drawn.
  for (const layout::Place& place : layout::kPlaces) {
    const Binding& binding = Bound(place.control);
    if (binding.kind != Kind::Label || binding.window == nullptr) continue;
    if (binding.window != item.hwndItem) {
      if ((GetWindowLongW(binding.window, GWL_STYLE) & WS_VISIBLE) == 0) continue;
      const RECT other = ClientRectOf(binding.window);
      if (!EqualRect(&other, &mine)) continue;
    }
    const upgrade::ControlState& state = binding.state;
    layout::Rgb colour = place.colour;  // the core's black
    // Greyed when disabled. Otherwise a non-black core colour is unpacked red from the low byte,
    // green from the next and blue from the third: 0x0000FF gives red 255.
    if (!state.enabled) {
      colour = layout::kGreyedText;
    } else if (state.colour != upgrade::kBlack) {
      colour = {static_cast<std::uint8_t>(state.colour & 0xFF),
                static_cast<std::uint8_t>((state.colour >> 8) & 0xFF),
                static_cast<std::uint8_t>((state.colour >> 16) & 0xFF)};
    }
    // The colour is then adjusted against the darkest colour found behind this control.
    colour = layout::ReadableOn(colour, behind_[static_cast<std::size_t>(place.control)]);
    SelectObject(dc, Font(place.font, place.control == Control::LabelZELOWeb));
    SetTextColor(dc, Ref(colour));
    DrawAligned(dc, WindowText(binding.window), box, place.align, place.wrap);
  }
}

void TForm1::DrawButton(const DRAWITEMSTRUCT& item, int id) {
  HDC dc = item.hDC;
  CopyBackdrop(dc, item.hwndItem);
  const bool toggled = id == ControlId(Control::OpenPort) && Bound(Control::OpenPort).state.down;
  // Shown pressed while the mouse holds it, or while OpenPort is toggled down.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0 || toggled;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool focus = (item.itemState & ODS_FOCUS) != 0;
  const RECT r = item.rcItem;
  {
    // The braces end the GDI+ Graphics before GDI draws the caption on the same DC.
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    const float scale = static_cast<float>(dpi_) / kLayoutDpi;
    // When focused, the inset grows to one pixel so the two-pixel focus pen stays inside the
    // button. Both the inset and the pen are scaled to the DPI.
    const float inset = (focus ? 1.0F : 0.5F) * scale;
    const Gdiplus::RectF area(r.left + inset, r.top + inset, r.right - r.left - 2 * inset,
                              r.bottom - r.top - 2 * inset);
    Gdiplus::GraphicsPath outline;
    AddRoundedRect(outline, area, layout::kButtonRadius * scale);
    layout::Rgb top = layout::kButtonTop, bottom = layout::kButtonBottom;
    layout::Rgb edge = layout::kButtonBorder;
    if (disabled) {
      top = bottom = layout::kButtonDisabledFill;
      edge = layout::kButtonDisabledBorder;
    } else if (pressed) {
      top = layout::kButtonPressedTop;
      bottom = layout::kButtonPressedBottom;
      edge = layout::kTitleNavy;
    }
    // A vertical gradient spanning one pixel beyond the outline at top and bottom, so the fill's
    // edges stay within the gradient.
    Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0, area.Y - 1),
                                      Gdiplus::PointF(0, area.Y + area.Height + 1), Colour(top),
                                      Colour(bottom));
    g.FillPath(&fill, &outline);
    // The focus border shows only on an enabled button.
    Gdiplus::Pen pen(Colour(focus && !disabled ? layout::kFocusBorder : edge),
                     (focus ? 2.0F : 1.0F) * scale);
    g.DrawPath(&pen, &outline);
  }
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, Font(layout::kButtonFont));
  // Caption colours: greyed when disabled, white on the pressed fill, navy otherwise.
  const layout::Rgb text = disabled  ? layout::kButtonDisabledText
                           : pressed ? layout::Rgb{0xFF, 0xFF, 0xFF}
                                     : layout::kTitleNavy;
  SetTextColor(dc, Ref(text));
  RECT box = r;
  const std::wstring caption = WindowText(item.hwndItem);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TForm1::DrawPicture(const DRAWITEMSTRUCT& item, int id) {
  HDC dc = item.hDC;
  const RECT r = item.rcItem;
  // The logo always draws company_'s first image over the copied backdrop. An indicator draws the
  // image its state's value picks.
  const std::vector<Image>* images = &company_;
  int index = 0;
  if (id == kLogoId) {
    CopyBackdrop(dc, item.hwndItem);
  } else {
    // An indicator picture: filled with its colour, then its image drawn
    // with white as transparent (the images are transparent there).
    HBRUSH fill = CreateSolidBrush(Ref(kIndicatorFill));
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    const Binding& binding =
        Bound(id == ControlId(Control::ImageConnectToDevice) ? Control::ImageConnectToDevice
                                                             : Control::ImageConnectTwoWay);
    images = binding.images;
    index = binding.state.value;
  }
  // An index outside the list draws nothing more: an indicator keeps just its fill, and the logo
  // keeps the backdrop without the company's words.
  if (index < 0 || static_cast<std::size_t>(index) >= images->size()) return;
  {
    Gdiplus::Graphics g(dc);
    // Pixel for pixel: the pictures are drawn at the window's DPI.
    Gdiplus::Bitmap* image = (*images)[static_cast<std::size_t>(index)].get();
    // Drawn at the image's own size, since the images were made at dpi_.
    g.DrawImage(image, 0, 0, static_cast<INT>(image->GetWidth()),
                static_cast<INT>(image->GetHeight()));
  }
  // The company's words are drawn over the logo picture, with fonts at the window's DPI.
  if (id == kLogoId) DrawCompanyWords(dc, Font(kCompanyNameFont), Font(kCompanyTagFont), dpi_);
}

}  // namespace win32gui
