// The pages of aisfw-gui.exe as it draws them, for the README: the window
// (and a box over it) copied from the screen into PNG files, while the
// window is driven through a run against aisfw-sim on COM5
// (gui_screenshots.sh starts both on a virtual display, at the DPI it is
// asked for). Beside the pictures it checks that the window's client is
// the layout's, scaled to the screen's DPI.
//
// usage: gui_screenshots.exe OUTPUT_FOLDER

#include <windows.h>
// After <windows.h>:
#include <ole2.h>
// After <ole2.h>:
#include <gdiplus.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layout/form_layout.h"
#include "tests/windows/gui_driver.h"

namespace {

using namespace gui_driver;
namespace fs = std::filesystem;

// Asks GDI+ for the size of its encoder table, fills a buffer of that size, and takes the class id
// of the first entry whose MIME type is image/png. If none matches, it returns false and leaves
// clsid as it was. GDI+ must already be started, as main does before any shot.
bool PngEncoder(CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // The size GDI+ reports covers the ImageCodecInfo array and the strings its entries point into,
  // so the buffer is plain bytes rather than a vector of ImageCodecInfo.
  std::vector<std::byte> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(encoders[i].MimeType) == L"image/png") {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

// The screen within `area`, as a PNG file.
bool Capture(const fs::path& file, RECT area) {
  // Painted before it is copied.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen DC, not the memory DC, because a new memory DC
  // holds only a one-pixel monochrome bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // The bitmap is taken back out of the memory DC before GDI+ builds an image from it.
  SelectObject(memory, old);
  bool saved = false;
  {
    Gdiplus::Bitmap image(bitmap, nullptr);
    CLSID png;
    // If no PNG encoder is found, the short-circuit skips Save and the shot counts as failed.
    saved = PngEncoder(png) && image.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.filename().string().c_str());
  return saved;
}

RECT Around(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui_screenshots.exe OUTPUT_FOLDER\n");
    return 2;
  }
  const fs::path out = argv[1];
  // The screen's own pixels, whatever its DPI.
  SetProcessDPIAware();
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  int failures = 0;
  // A failed shot or check adds to failures, and the run goes on. The exit code becomes 1 if any
  // step failed.
  const auto shot = [&](const char* name, RECT area) {
    failures += Capture(out / (std::string(name) + ".png"), area) ? 0 : 1;
  };
  const auto fail = [&](const char* what) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  };

  Gui gui;
  if (!gui.Find(std::chrono::seconds(60))) {
    std::fprintf(stderr, "the window never showed\n");
    return 1;
  }
  // Moves the window to 24,24 and keeps its size, so that the whole frame lies on the screen that
  // BitBlt copies.
  SetWindowPos(gui.Window(), HWND_TOP, 24, 24, 0, 0, SWP_NOSIZE);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  RECT client{};
  GetClientRect(gui.Window(), &client);
  std::printf("client %ldx%ld at %d DPI\n", client.right, client.bottom, dpi);
  // MulDiv scales the 96-DPI layout size. For example, a width of 552 at 144 DPI gives 552 × 144 /
  // 96 = 828 pixels.
  if (client.right != MulDiv(layout::kClientWidth, dpi, 96) ||
      client.bottom != MulDiv(layout::kClientHeight, dpi, 96)) {
    fail("the client is not the layout's at the screen's DPI");
  }
  // Files are numbered in README order, not capture order, so 6 is taken before 3.
  shot("1-checklist", Around(gui.Window()));

  gui.Click(Control::SpeedButtonStart);
  if (!gui.WaitFor([&] { return gui.Visible(Control::cbxComPort); }, kStepLimit)) fail("Start");
  gui.Type(Control::cbxComPort, L"COM5");
  shot("2-serial-port", Around(gui.Window()));

  gui.Click(Control::RadioButtonConnectionModeAuto);
  gui.WaitFor([&] { return gui.Visible(Control::EditAutoDetectComPort); }, kStepLimit);
  shot("6-automatic-mode", Around(gui.Window()));
  gui.Click(Control::RadioButtonConnectionModeManual);
  gui.WaitFor([&] { return gui.Visible(Control::cbxComPort); }, kStepLimit);
  // The port is typed again after the switch back to manual mode, before Continue is pressed.
  gui.Type(Control::cbxComPort, L"COM5");

  gui.Click(Control::OpenPort);
  if (!gui.WaitFor(
          [&] {
            return gui.Visible(Control::SpeedButtonFrmVerWantToContinueYes) &&
                   gui.Enabled(Control::SpeedButtonFrmVerWantToContinueYes);
          },
          kStepLimit)) {
    fail("the version page");
  }
  shot("3-firmware-version", Around(gui.Window()));

  gui.Click(Control::SpeedButtonFrmVerWantToContinueYes);
  if (!gui.WaitFor(
          [&] {
            // The mid-transfer shot waits for the progress bar to reach 40 or more and for the
            // debug label to show a block count with a slash, such as "10/64".
            return SendMessageW(gui.Item(Control::ProgressBar2), PBM_GETPOS, 0, 0) >= 40 &&
                   gui.Text(Control::LabelDebugFrmUpg).find(L"/") != std::wstring::npos;
          },
          kUpgradeLimit)) {
    fail("the transfer");
  }
  shot("4-upgrade", Around(gui.Window()));
  if (!gui.WaitFor(
          [&] {
            return gui.Text(Control::StaticTextFrmUpgMessage1) == L"Firmware upgrade finished.";
          },
          kUpgradeLimit)) {
    fail("the end of the upgrade");
  }
  // This wait's result is not checked, so the final shot is taken even if Finish never becomes
  // enabled.
  gui.WaitFor(
      [&] {
        return gui.Visible(Control::SpeedButtonFrmUpgFinish) &&
               gui.Enabled(Control::SpeedButtonFrmUpgFinish);
      },
      kStepLimit);
  shot("7-finished", Around(gui.Window()));
  gui.Click(Control::SpeedButtonFrmUpgFinish);
  gui.WaitFor([&] { return gui.Visible(Control::SpeedButtonStart); }, kStepLimit);

  // A port that is not there: the error box over the window.
  gui.Click(Control::SpeedButtonStart);
  gui.WaitFor([&] { return gui.Visible(Control::cbxComPort); }, kStepLimit);
  // No simulator listens on COM9, so Continue leads to an error box instead of the version page.
  gui.Type(Control::cbxComPort, L"COM9");
  gui.Click(Control::OpenPort);
  std::optional<Box> box;
  // The predicate never holds, so this call serves only to report, through `box`, a message box
  // that opens within the limit.
  gui.WaitFor([] { return false; }, kStepLimit, &box);
  if (box) {
    RECT area = Around(gui.Window());
    const RECT boxArea = Around(box->window);
    // The union makes the shot cover the box as well, even where the box extends past the window's
    // frame.
    UnionRect(&area, &area, &boxArea);
    shot("5-error-message", area);
    gui.Answer(*box, IDOK);
  } else {
    fail("no error box");
  }
  gui.Click(Control::SpeedButtonCancel);
  gui.WaitFor([&] { return gui.Visible(Control::SpeedButtonStart); }, kStepLimit);

  PostMessageW(gui.Window(), WM_CLOSE, 0, 0);
  // The first box is cleared so that only a box raised by WM_CLOSE, the exit question, is answered
  // OK.
  box.reset();
  gui.WaitFor([] { return false; }, kStepLimit, &box);
  if (box) gui.Answer(*box, IDOK);
  Gdiplus::GdiplusShutdown(token);
  return failures == 0 ? 0 : 1;
}
