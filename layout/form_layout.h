#pragma once
// Where the window's controls sit, in what font and colour: one table that
// both windows (Qt on Linux, plain Win32 on Windows) build themselves from,
// so the two draw the same pages. Toolkit-free: places are pixels of the
// client area, colours plain RGB.
//
// Regions nest as the window does: the header panel at the top, the main
// panel below it; the pages of the page control lie in the main panel, the
// two pages of the connection mode inside the serial-port page. A place is
// relative to its region's top left corner.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "upgrade/controls.h"

namespace layout {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr int Right() const { return x + width; }
  constexpr int Bottom() const { return y + height; }
};

// The client area. The log panes lie below kClientHeight, out of view until
// the technician asks for them; with them the window still fits a
// 1366 x 768 screen under a title bar and a panel.
inline constexpr int kClientWidth = 552;
inline constexpr int kClientHeight = 430;
inline constexpr int kLogClientHeight = 680;

// Colours of the window.
inline constexpr Rgb kSkyBlue{0xA6, 0xCA, 0xF0};  // the window's background
inline constexpr Rgb kTitleNavy{0x14, 0x40, 0x6E};
inline constexpr Rgb kText{0x1A, 0x1A, 0x1A};
inline constexpr Rgb kQuietText{0x44, 0x55, 0x66};
inline constexpr Rgb kLinkBlue{0x1F, 0x5F, 0xA8};
// The pages' fill inside the rounded frame: opaque, so that every text on a
// page has one known colour behind it.
inline constexpr Rgb kPageColour{0xF4, 0xF9, 0xFD};
// The header fades from white to this on the right.
inline constexpr Rgb kHeaderFade{0xDC, 0xEB, 0xFA};
// Greyed (disabled) text.
inline constexpr Rgb kGreyedText{0x9A, 0xA5, 0xB1};
// The buttons: text, border, and their fill from top to bottom.
inline constexpr Rgb kButtonBorder{0x5F, 0x86, 0xB8};
inline constexpr Rgb kButtonTop{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kButtonBottom{0xD7, 0xE6, 0xF7};
inline constexpr Rgb kButtonPressedTop{0x2F, 0x6D, 0xB3};
inline constexpr Rgb kButtonPressedBottom{0x1F, 0x5F, 0xA8};
inline constexpr Rgb kButtonDisabledText{0x6B, 0x77, 0x85};
inline constexpr Rgb kButtonDisabledBorder{0xB7, 0xC4, 0xD3};
inline constexpr Rgb kButtonDisabledFill{0xEE, 0xF2, 0xF6};
inline constexpr Rgb kFocusBorder{0xB3, 0x59, 0x00};
// The read-only boxes of the automatic mode: what the scan tries.
inline constexpr Rgb kReadOnlyFill{0xF2, 0xF5, 0xF9};
// The connection indicator's panel border.
inline constexpr Rgb kIndicatorBorder{0xB9, 0xCD, 0xE4};

// The window's font, and the pixel size of text that names none.
inline constexpr std::string_view kFontFamily = "Arial";
inline constexpr int kFontPixels = 12;

enum class Region : std::uint8_t {
  Header,     // the header panel, at the client's top
  Panel,      // the main panel below it
  Page,       // a page of the page control (`page`: upgrade::Page)
  ModePage,   // a page of the connection mode (`page`: upgrade::ModePage)
  StatusBar,  // the hidden status bar; x and width only
};

enum class Align : std::uint8_t { LeftMiddle, LeftTop, Centre, RightMiddle };

struct Font {
  int pixels = kFontPixels;
  bool bold = false;
};

struct Place {
  upgrade::Control control;
  Region region;
  int page = 0;
  Rect rect;
  Font font{};
  Rgb colour = kText;  // what the core's black shows as
  Align align = Align::LeftMiddle;
  bool wrap = false;
};

// The header panel, the main panel with its rounded frame, and the page
// controls inside it (in client, panel and page coordinates).
inline constexpr Rect kHeader{0, 0, kClientWidth, 50};
inline constexpr Rect kHeaderRule{0, 48, kClientWidth, 2};
inline constexpr int kLogoX = 10, kLogoY = 4;
inline constexpr Rect kPanel{0, 50, kClientWidth, 380};
inline constexpr Rect kFrame{12, 10, 528, 270};
inline constexpr int kFrameRadius = 10;
inline constexpr Rgb kFrameBorder{0x6F, 0x95, 0xC4};
inline constexpr Rect kPages{16, 15, 520, 260};
inline constexpr Rect kModePages{104, 74, 196, 60};
// The buttons every page has at its bottom right.
inline constexpr Rect kFirstButton{300, 216, 96, 30};
inline constexpr Rect kSecondButton{408, 216, 96, 30};
inline constexpr int kButtonRadius = 5;
inline constexpr Font kButtonFont{kFontPixels, true};
// The hidden status bar's four panels; the first two are the core's.
inline constexpr std::array<int, 4> kStatusBarWidths = {100, 130, 190, 160};

using upgrade::Control;
using upgrade::ModePage;
using upgrade::Page;

constexpr int P(Page page) { return static_cast<int>(page); }
constexpr int P(ModePage page) { return static_cast<int>(page); }

// One row per control of the core, in the order of upgrade::Control.
inline constexpr std::array<Place, upgrade::kControlCount> kPlaces = {{
    {Control::StaticTextTitle,
     Region::Header,
     0,
     {172, 5, 370, 22},
     {15, true},
     kTitleNavy,
     Align::RightMiddle},
    {Control::LabelVersion, Region::Header, 0, {172, 27, 180, 18}, {11, false}, kQuietText},
    {Control::LabelZELOWeb,
     Region::Header,
     0,
     {352, 27, 190, 18},
     {11, false},
     kLinkBlue,
     Align::RightMiddle},
    {Control::lblUpgradeStatus,
     Region::Panel,
     0,
     {12, 286, 528, 20},
     {13, true},
     kText,
     Align::Centre},
    {Control::lbl2ndAISUpgradeStatus,
     Region::Panel,
     0,
     {12, 306, 528, 18},
     {},
     kTitleNavy,
     Align::Centre},
    {Control::ProgressBar2, Region::Panel, 0, {44, 330, 412, 16}},
    {Control::LabelProgressPersent, Region::Panel, 0, {464, 328, 60, 20}, {12, true}, kTitleNavy},
    {Control::LabelDebugFrmUpg,
     Region::Panel,
     0,
     {12, 352, 528, 18},
     {11, false},
     kQuietText,
     Align::Centre},
    // Over the pages, between their texts and their buttons.
    {Control::LabelDeviceQuiet,
     Region::Panel,
     0,
     {28, 196, 496, 34},
     {},
     kText,
     Align::Centre,
     true},
    {Control::StatusBarPanel0, Region::StatusBar, 0, {0, 0, kStatusBarWidths[0], 0}},
    {Control::StatusBarClock,
     Region::StatusBar,
     0,
     {kStatusBarWidths[0], 0, kStatusBarWidths[1], 0}},
    {Control::PageControlFirmwareUpgradeStage, Region::Panel, 0, kPages},
    {Control::PageControlDetectComPortMode, Region::Page, P(Page::TabSheetConnectDevice),
     kModePages},
    // The checklist: a sentence rather than a title, a size smaller than the
    // other pages' titles, so it keeps to one line; three numbered items.
    {Control::StaticTextStartTitle,
     Region::Page,
     P(Page::TabSheetStart),
     {18, 13, 486, 40},
     {12, true},
     kTitleNavy,
     Align::LeftTop,
     true},
    {Control::StaticTextStartDescription1,
     Region::Page,
     P(Page::TabSheetStart),
     {62, 60, 430, 28},
     {},
     kText,
     Align::LeftMiddle,
     true},
    {Control::StaticTextStartDescription2,
     Region::Page,
     P(Page::TabSheetStart),
     {62, 104, 430, 28},
     {},
     kText,
     Align::LeftMiddle,
     true},
    {Control::StaticTextStartDescription3,
     Region::Page,
     P(Page::TabSheetStart),
     {62, 148, 430, 28},
     {},
     kText,
     Align::LeftMiddle,
     true},
    {Control::SpeedButtonStart, Region::Page, P(Page::TabSheetStart), kFirstButton, kButtonFont},
    {Control::SpeedButtonExit1, Region::Page, P(Page::TabSheetStart), kSecondButton, kButtonFont},
    // The serial-port page.
    {Control::LabelConnectDeviceTitle,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {20, 10, 480, 22},
     {13, true},
     kTitleNavy},
    {Control::RadioButtonConnectionModeManual,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {20, 40, 90, 22}},
    {Control::RadioButtonConnectionModeAuto,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {116, 40, 90, 22}},
    {Control::LabelSerialPort, Region::Page, P(Page::TabSheetConnectDevice), {20, 74, 84, 26}},
    {Control::LabelBaudRate, Region::Page, P(Page::TabSheetConnectDevice), {20, 106, 84, 26}},
    {Control::cbxComPort,
     Region::ModePage,
     P(ModePage::TabSheetManualDetectComPort),
     {0, 1, 196, 24}},
    {Control::cbxBaudRate,
     Region::ModePage,
     P(ModePage::TabSheetManualDetectComPort),
     {0, 33, 196, 24}},
    {Control::EditAutoDetectComPort,
     Region::ModePage,
     P(ModePage::TabSheetAutoConnectComPort),
     {0, 1, 196, 24}},
    {Control::EditAutoDetectBaudRate,
     Region::ModePage,
     P(ModePage::TabSheetAutoConnectComPort),
     {0, 33, 196, 24}},
    {Control::StaticTextSerialPortNote1,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {20, 144, 480, 20},
     {12, true},
     kTitleNavy},
    {Control::StaticTextSerialPortNote2,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {20, 164, 480, 46},
     {11, false},
     kQuietText,
     Align::LeftTop,
     true},
    // The connection indicator: its two pictures (of their image lists'
    // sizes) and its state, on the pictures' own fill colour.
    {Control::ImageConnectToDevice,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {351, 54, 120, 32}},
    {Control::ImageConnectTwoWay, Region::Page, P(Page::TabSheetConnectDevice), {395, 54, 32, 32}},
    {Control::LabelConnectionStatus,
     Region::Page,
     P(Page::TabSheetConnectDevice),
     {330, 96, 162, 26},
     {12, true},
     kText,
     Align::Centre},
    {Control::OpenPort, Region::Page, P(Page::TabSheetConnectDevice), kFirstButton, kButtonFont},
    {Control::SpeedButtonCancel, Region::Page, P(Page::TabSheetConnectDevice), kSecondButton,
     kButtonFont},
    // The version page. Each version has two labels; the second lies exactly
    // under the first, in the same colour, so that either reads.
    {Control::LabelFrmVerTitle,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {20, 10, 480, 22},
     {13, true},
     kTitleNavy},
    {Control::LabelFrmVerOriginal,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {44, 56, 200, 28}},
    {Control::LabelFrmVerNew, Region::Page, P(Page::TabSheetFirmwareVersion), {44, 96, 200, 28}},
    {Control::LabelFrmVerOriginal1,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {260, 56, 220, 28},
     {15, true},
     kTitleNavy},
    {Control::LabelFrmVerOriginal3,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {260, 56, 220, 28},
     {15, true},
     kTitleNavy},
    {Control::LabelFrmVerNew1,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {260, 96, 220, 28},
     {15, true},
     kTitleNavy},
    {Control::LabelFrmVerNew3,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {260, 96, 220, 28},
     {15, true},
     kTitleNavy},
    {Control::LabelFrmVerWantToContinue,
     Region::Page,
     P(Page::TabSheetFirmwareVersion),
     {44, 152, 440, 26},
     {13, true}},
    {Control::SpeedButtonFrmVerWantToContinueYes, Region::Page, P(Page::TabSheetFirmwareVersion),
     kFirstButton, kButtonFont},
    {Control::SpeedButtonFrmVerWantToContinueNo, Region::Page, P(Page::TabSheetFirmwareVersion),
     kSecondButton, kButtonFont},
    // The upgrade page.
    {Control::LabelFrmUpgTitle,
     Region::Page,
     P(Page::TabSheetFirmwareUpgrade),
     {20, 10, 480, 22},
     {13, true},
     kTitleNavy},
    {Control::LabelFrmUpgSerialNumber,
     Region::Page,
     P(Page::TabSheetFirmwareUpgrade),
     {44, 52, 120, 24}},
    {Control::LabelFrmUpgSerialNumber1,
     Region::Page,
     P(Page::TabSheetFirmwareUpgrade),
     {170, 52, 300, 24},
     {13, true},
     kTitleNavy},
    {Control::StaticTextFrmUpgMessage1,
     Region::Page,
     P(Page::TabSheetFirmwareUpgrade),
     {20, 82, 480, 26},
     {14, true},
     kText,
     Align::Centre},
    {Control::StaticTextFrmUpgMessage2,
     Region::Page,
     P(Page::TabSheetFirmwareUpgrade),
     {20, 108, 480, 24},
     {13, false},
     kText,
     Align::Centre},
    {Control::SpeedButtonFrmUpgFinish, Region::Page, P(Page::TabSheetFirmwareUpgrade), kFirstButton,
     kButtonFont},
    {Control::SpeedButtonExit, Region::Page, P(Page::TabSheetFirmwareUpgrade), kSecondButton,
     kButtonFont},
}};

constexpr bool PlacesFollowTheEnumeration() {
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    if (static_cast<std::size_t>(kPlaces[i].control) != i) return false;
  }
  return true;
}
static_assert(PlacesFollowTheEnumeration(),
              "one place per control, in the order of the enumeration");

constexpr const Place& PlaceOf(Control control) {
  return kPlaces[static_cast<std::size_t>(control)];
}

// The region's size, for the checks below.
constexpr Rect RegionRect(Region region) {
  switch (region) {
    case Region::Header:
      return kHeader;
    case Region::Panel:
      return {0, 0, kPanel.width, kPanel.height};
    case Region::Page:
      return {0, 0, kPages.width, kPages.height};
    case Region::ModePage:
      return {0, 0, kModePages.width, kModePages.height};
    case Region::StatusBar:
      return {0, 0, kClientWidth, 0};
  }
  return {};
}

constexpr bool EveryPlaceInsideItsRegion() {
  for (const Place& p : kPlaces) {
    const Rect area = RegionRect(p.region);
    if (p.rect.x < 0 || p.rect.y < 0 || p.rect.Right() > area.width ||
        p.rect.Bottom() > area.height)
      return false;
  }
  return true;
}
static_assert(EveryPlaceInsideItsRegion(), "a control reaches out of its region");

// Where a region's top left corner lies in the client area.
constexpr std::pair<int, int> RegionOrigin(Region region) {
  switch (region) {
    case Region::Header:
    case Region::StatusBar:
      return {0, 0};
    case Region::Panel:
      return {kPanel.x, kPanel.y};
    case Region::Page:
      return {kPanel.x + kPages.x, kPanel.y + kPages.y};
    case Region::ModePage:
      return {kPanel.x + kPages.x + kModePages.x, kPanel.y + kPages.y + kModePages.y};
  }
  return {0, 0};
}

// A place in client coordinates.
constexpr Rect InClient(Region region, Rect rect) {
  const auto [x, y] = RegionOrigin(region);
  return {x + rect.x, y + rect.y, rect.width, rect.height};
}

// The window's own parts beside the core's controls, shared by both
// windows: the checklist's item numbers and the firmware folder, the
// connection indicator's panel, the upgrade page's time, overall
// progress and last-run line, and the log panes below the client height.
struct Extra {
  std::string_view name;
  Region region;
  int page = 0;
  Rect rect;
  Font font{};
  Rgb colour = kText;
  Align align = Align::LeftMiddle;
};

// The item numbers sit to the left of the checklist's three items.
inline constexpr Rect kItemNumber{28, 62, 24, 24};  // the first; each next 44 lower
inline constexpr int kItemStep = 44;
inline constexpr Rgb kItemNumberFill = kLinkBlue;

inline constexpr Extra kFirmwareFolderLabel{
    "LabelFirmwareFolder", Region::Page, P(Page::TabSheetStart),
    {20, 190, 484, 18},    {11, false},  kQuietText};
inline constexpr Extra kFirmwareFolderButton{"SpeedButtonFirmwareFolder",
                                             Region::Page,
                                             P(Page::TabSheetStart),
                                             {20, 216, 150, 30},
                                             kButtonFont};
inline constexpr Extra kIndicatorPanel{
    "IndicatorPanel", Region::Page, P(Page::TabSheetConnectDevice), {322, 42, 178, 92}};
inline constexpr int kIndicatorRadius = 8;
inline constexpr Extra kTransferTime{
    "LabelFrmUpgTime",  Region::Page, P(Page::TabSheetFirmwareUpgrade),
    {20, 138, 480, 18}, {12, false},  kQuietText,
    Align::Centre};
inline constexpr Extra kOverallCaption{
    "LabelFrmUpgOverall", Region::Page, P(Page::TabSheetFirmwareUpgrade),
    {44, 160, 120, 18},   {},           kTitleNavy};
inline constexpr Extra kOverallBar{
    "ProgressBarOverall", Region::Page, P(Page::TabSheetFirmwareUpgrade), {170, 163, 250, 12}};
inline constexpr Extra kOverallPercent{
    "LabelFrmUpgOverallPercent", Region::Page, P(Page::TabSheetFirmwareUpgrade),
    {428, 160, 60, 18},          {12, true},   kTitleNavy};
inline constexpr std::string_view kOverallCaptionText = "Both parts";
// How the last run ended, under the overall progress (word-wrapped).
inline constexpr Extra kLastRun{
    "LabelFrmUpgLastRun", Region::Page, P(Page::TabSheetFirmwareUpgrade),
    {20, 180, 480, 34},   {11, false},  kTitleNavy,
    Align::Centre};

// The log area below the client height: two panes side by side under their
// headings, in client coordinates.
inline constexpr Rect kLogArea{0, kClientHeight, kClientWidth, kLogClientHeight - kClientHeight};
inline constexpr int kLogHeadingHeight = 20;
inline constexpr int kLogFontPixels = 11;
struct LogPanePlace {
  std::string_view name;
  std::string_view heading;
  Rect rect;  // the pane, under its heading
};
inline constexpr std::array<LogPanePlace, 2> kLogPanes = {{
    {"MemoTX", "Sent", {6, kClientHeight + 22, 267, kLogArea.height - 22 - 6}},
    {"MemoRX", "Received", {279, kClientHeight + 22, 267, kLogArea.height - 22 - 6}},
}};

}  // namespace layout
