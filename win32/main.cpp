// aisfw-gui.exe: the firmware upgrade wizard on Windows.

#include <windows.h>
// After <windows.h>:
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "upgrade/controls.h"
#include "win32/form1.h"
#include "win32/pictures.h"
#include "win32/wide_text.h"

namespace {

// The program's own path, argument 0, is skipped; every other argument is turned from UTF-16 into
// UTF-8 for the parser, and the single block CommandLineToArgvW returns is freed with LocalFree.
std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) result.push_back(win32gui::Narrow(arguments[i]));
  LocalFree(arguments);
  return result;
}

// Errors go to standard error and other texts to standard output; a message box is shown only when
// no console can be attached and no handle is set, or when the write fails.
void Tell(const std::string& text, UINT icon) {
  // A program of the window subsystem has no console of its own: the
  // console it was started from, else a box.
  if (AttachConsole(ATTACH_PARENT_PROCESS) || GetStdHandle(STD_OUTPUT_HANDLE) != nullptr) {
    DWORD written = 0;
    const HANDLE out = GetStdHandle(icon == MB_ICONERROR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      return;
    }
  }
  MessageBoxW(nullptr, win32gui::Wide(text).c_str(), L"aisfw-gui", MB_OK | icon);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  const app::CommandLine line = app::ParseCommandLine(Arguments(), true);
  switch (line.action) {
    case app::CommandLine::Action::Help:
      Tell(app::HelpText("aisfw-gui.exe"), MB_ICONINFORMATION);
      return 0;
    case app::CommandLine::Action::Version:
      Tell(app::VersionText(), MB_ICONINFORMATION);
      return 0;
    case app::CommandLine::Action::UsageError:
      Tell("aisfw-gui: " + line.error + " (aisfw-gui --help lists the options)\n", MB_ICONERROR);
      return app::kExitUsage;
    case app::CommandLine::Action::Run:
      break;
  }

  // The application's title, as the task bar shows it.
  SetConsoleTitleW(win32gui::Wide(upgrade::kApplicationTitle).c_str());
  // Apartment-threaded COM is set up before any window exists; CoUninitialize at the end balances
  // it.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the folder dialog
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  Gdiplus::GdiplusStartupInput gdiplusInput;
  ULONG_PTR gdiplus = 0;
  // GDI+ starts before the form, whose pictures are drawn with it.
  Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr);

  int status = 0;
  {
    // The braces end the form's life, and that of any GDI+ objects it holds, before
    // GdiplusShutdown runs below.
    win32gui::FormSetup setup;
    setup.folders.BinFolder = std::filesystem::u8path(line.binFolder);
    win32gui::TForm1 form(instance, std::move(setup));
    if (form.Window() == nullptr) {
      Tell("aisfw-gui: the window could not be created (is there a display?)\n", MB_ICONERROR);
      status = 1;
    } else {
      ShowWindow(form.Window(), show);
      UpdateWindow(form.Window());
      MSG message;
      // GetMessageW returns 0 for WM_QUIT and -1 on failure, so both end the loop.
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The window may already be destroyed while messages still arrive, so each step checks it.
        // Accelerators come first so their keys are not taken by IsDialogMessageW, which gives Tab
        // and arrow navigation among the controls.
        if (form.Window() != nullptr &&
            TranslateAcceleratorW(form.Window(), form.Accelerators(), &message)) {
          continue;
        }
        if (form.Window() != nullptr && IsDialogMessageW(form.Window(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // After WM_QUIT, wParam holds the code passed to PostQuitMessage.
      status = static_cast<int>(message.wParam);
    }
  }
  Gdiplus::GdiplusShutdown(gdiplus);
  CoUninitialize();
  return status;
}
