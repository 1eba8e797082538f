/*
 * Hosts the upgrade core (wizard::Wizard) in a Win32 window. The window builds its controls,
 * creates the core and passes itself to it, then mirrors the core's control states, log lines,
 * timers, message boxes and progress onto child windows. The user's clicks reach OnCommand, which
 * forwards them to the core's handlers, while showingCore_ blocks the commands raised by the
 * form's own updates. Timers, the port's queued tasks and device notices arrive as window messages
 * and are routed to the core. MakeCore rebuilds the core whenever the firmware folder changes, and
 * a failure's box gets a saved log attached.
 */
#include "win32/form1.h"
// After <windows.h>:
#include <commctrl.h>
#include <commdlg.h>
#include <dbt.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/firmware_folder.h"
#include "app/run_summary.h"
#include "comm/hotplug_win32.h"
#include "comm/system_ports.h"
#include "files/open_file.h"
#include "text/display_text.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/wide_text.h"

namespace win32gui {

using upgrade::Control;
using upgrade::ControlState;
using upgrade::Stage;
using upgrade::WizardOutcome;

namespace {

// The remembered firmware folder.
const wchar_t* const kSettingsKey = L"Software\\aisfw\\aisfw-gui";
// RememberFolder writes this value under the current user's hive when a folder is picked through
// ChooseFirmwareFolder; RememberedFolder reads it at start-up.
const wchar_t* const kFolderValue = L"firmwareFolder";

// The timers' ids are their index plus this.
constexpr UINT_PTR kFirstTimerId = 1;

// There is no WS_THICKFRAME or WS_MAXIMIZEBOX, so the size is fixed. WS_CLIPCHILDREN keeps the
// backdrop blit in WM_PAINT from drawing over the child controls.
DWORD WindowStyle() {
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

// The window's size for a client of the layout's `height` at `dpi`.
SIZE WindowSize(int height, int dpi) {
  // Only the height varies: the client is always kClientWidth wide, and OuterSize adds the frame
  // and caption at dpi.
  return OuterSize(layout::kClientWidth, height, WindowStyle(), dpi);
}

// The window's own visibility, whether or not its parent shows.
bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Goes through the path's UTF-8 form so that text::DisplayText, which takes narrow text, formats
// it before it is widened.
std::wstring PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return Wide(
      text::DisplayText(std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size())));
}

// Outcomes after which the log is worth keeping: the run failed.
bool IsFailure(WizardOutcome outcome) {
  // Any outcome not listed here counts as a failure and gets a saved log.
  switch (outcome) {
    case WizardOutcome::None:
    case WizardOutcome::ForceDeclined:
    case WizardOutcome::Declined:
    case WizardOutcome::Cancelled:
    case WizardOutcome::Finished:
      return false;
    default:
      return true;
  }
}

std::filesystem::path RememberedFolder() {
  // RegGetValueW takes the buffer's size in bytes, hence sizeof rather than an element count.
  // RRF_RT_REG_SZ rejects a value of another type, which yields an empty path, as a missing key
  // does.
  wchar_t buffer[MAX_PATH * 4];
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kFolderValue, RRF_RT_REG_SZ, nullptr, buffer,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  return std::filesystem::path(buffer);
}

void RememberFolder(const std::filesystem::path& folder) {
  const std::wstring value = folder.wstring();
  // The byte count includes the terminating null that REG_SZ data carries.
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kFolderValue, REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::filesystem::path ProgramFolder() {
  // GetModuleFileNameW truncates and returns the buffer size when the path does not fit, so the
  // buffer doubles until the returned length is shorter than it.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

}  // namespace

// Order matters here. The window must exist before the dispatcher attaches to it and before
// BuildControls runs, the firmware folder must be settled before MakeCore hands the folders to the
// core, and the device notice is registered last, once the core can answer it. If the window
// cannot be created, the constructor returns with no controls and no core.
TForm1::TForm1(HINSTANCE instance, FormSetup setup)
    : instance_(instance), setup_(std::move(setup)), ports_(comm::MakeSystemPortEnumerator()) {
  // Made at the DPI of the monitor it opens on: the system's until the
  // window is there to ask.
  dpi_ = WindowDpi(nullptr);
  // Icon sizes follow SM_CXICON and SM_CXSMICON at the starting DPI; for instance 32 at 96 DPI
  // becomes 48 at 144 if the system scales the metric in proportion.
  bigIcon_ = ApplicationIcon(MetricAt(SM_CXICON, dpi_));
  smallIcon_ = ApplicationIcon(MetricAt(SM_CXSMICON, dpi_));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &TForm1::WindowProc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = bigIcon_;
  windowClass.hIconSm = smallIcon_;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  // 10. The caption; 11. the client height that leaves the log area out of
  // view. The border is single: the window cannot be resized.
  const SIZE size = WindowSize(layout::kClientHeight, dpi_);
  const std::wstring caption = Wide(upgrade::kWindowCaption);
  // this travels as the creation parameter. WindowProc stores it on WM_NCCREATE, so window_ is
  // already set while CreateWindowExW is still running.
  window_ = CreateWindowExW(0, kWindowClass, caption.c_str(), WindowStyle(), CW_USEDEFAULT,
                            CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return;
  // The window may open on a monitor whose DPI differs from the system's, and is then resized. For
  // example, a 96-DPI start on a 144-DPI monitor turns a 400-pixel client height into 600.
  if (const int dpi = WindowDpi(window_); dpi != dpi_) {
    dpi_ = dpi;
    const SIZE sized = WindowSize(layout::kClientHeight, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, sized.cx, sized.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The dispatcher is bound before the core exists, because the core's port events come through it
  // and run when kRunTasksMessage arrives.
  dispatcher_.Attach(window_);
  // 1. The controls, as stored.
  BuildControls();
  // 9. The program folder, and the firmware folder: given, else
  // remembered, else found.
  if (setup_.folders.ProgramFolder.empty()) setup_.folders.ProgramFolder = ProgramFolder();
  // ec keeps the filesystem calls from throwing. A remembered folder that is gone or cannot be
  // read fails is_directory and falls through to the search.
  std::error_code ec;
  if (!setup_.folders.BinFolder.empty()) {
    // A folder given in the setup wins even if it does not exist; it is only made absolute.
    firmwareFolder_ = std::filesystem::absolute(setup_.folders.BinFolder, ec);
  } else if (const std::filesystem::path chosen = RememberedFolder();
             !chosen.empty() && std::filesystem::is_directory(chosen, ec)) {
    firmwareFolder_ = chosen;
  } else {
    firmwareFolder_ = app::FindFirmwareFolder(app::FirmwareFolderCandidates(
        setup_.folders.ProgramFolder, std::filesystem::current_path(ec)));
  }
  // 2.-8. The core: the serial port (its events come through the
  // dispatcher), the port lists, the pages, the wizard state.
  MakeCore();
  // Serial ports arriving or removed (WM_DEVICECHANGE); ports themselves
  // are broadcast to every top-level window, their interfaces only when
  // asked for.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  // Only interfaces of this class are reported; the handle is released in the destructor.
  filter.dbcc_classguid = comm::kComPortInterface;
  deviceNotice_ = RegisterDeviceNotificationW(window_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// Releases in an order the shutdown needs. The device notice goes first so that no device message
// arrives, then the core, then the window, whose WM_DESTROY detaches the dispatcher and kills the
// timers. GDI objects go only after the window that used them is gone, and a window already
// destroyed has left window_ null.
TForm1::~TForm1() {
  if (deviceNotice_ != nullptr) UnregisterDeviceNotification(deviceNotice_);
  // The core first: it closes the port, whose thread may still post.
  wizard_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(logFont_), static_cast<HGDIOBJ>(pageBrush_),
                         static_cast<HGDIOBJ>(readOnlyBrush_), static_cast<HGDIOBJ>(skyBrush_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  // The backdrop's original bitmap is selected back first, because a bitmap still selected into a
  // DC cannot be deleted.
  if (backdrop_ != nullptr) {
    SelectObject(backdrop_, backdropOld_);
    DeleteObject(backdropBitmap_);
    DeleteDC(backdrop_);
  }
  if (menu_ != nullptr) DestroyMenu(menu_);
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  for (HICON icon : {bigIcon_, smallIcon_}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
}

// Builds the core afresh from the setup's folders with the chosen firmware folder, then pushes
// every control's state into its window, clears the last run's progress and shows the folder's
// report. The old core is destroyed before the new one is made, and all timer flags are cleared so
// that RunTimer drops a tick still queued for the old core.
void TForm1::MakeCore() {
  upgrade::FirmwareFolders folders = setup_.folders;
  folders.BinFolder = firmwareFolder_;
  wizard_.reset();
  for (bool& on : timerOn_) on = false;
  wizard_ = std::make_unique<wizard::Wizard>(
      wizard::WizardSetup{dispatcher_, *ports_, *this, clock_, std::move(folders), nullptr, this});
  // Every control shows the core's state, including those it did not change.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const auto control = static_cast<Control>(i);
    ControlChanged(control, wizard_->Screen().State(control));
  }
  ForgetLastRun();
  ShowFirmwareFolder();
}

// ---- the window's messages ----------------------------------------------------

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // WM_NCCREATE carries the form pointer passed to CreateWindowExW; storing it here lets every
  // later message find the form.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<TForm1*>(create->lpCreateParams)->window_ = window;
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until backdrop_ exists, messages take the default path, so the handlers never see a half-built
  // window; this includes the messages sent inside CreateWindowExW.
  if (form == nullptr || form->backdrop_ == nullptr) {
    return DefWindowProcW(window, message, w, l);
  }
  // An exception must not unwind through the system's code: it is shown,
  // as the toolkit's standard error display would.
  try {
    return form->Handle(message, w, l);
  } catch (const std::exception& error) {
    MessageBoxW(window, Wide(error.what()).c_str(), Wide(upgrade::kApplicationTitle).c_str(),
                MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(window, L"", Wide(upgrade::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
  }
  // After a caught exception, the message counts as handled with a result of zero.
  return 0;
}

// Handles the messages the form cares about and returns their results; every message it lets
// through or breaks out of goes to DefWindowProcW.
LRESULT TForm1::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      // Only the invalid rectangle is copied from the backdrop, which holds the whole client
      // already drawn.
      const RECT& r = paint.rcPaint;
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backdrop_, r.left, r.top,
             SRCCOPY);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the backdrop covers everything
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // A null brush from ColourFor falls through to the default colouring.
      if (HBRUSH brush = ColourFor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_SETCURSOR: {
      // wParam is the window under the cursor. The logo and the web label show the hand cursor
      // because a click on either opens the web address.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(w));
      if (id == kLogoId || id == ControlId(Control::LabelZELOWeb)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(w), HIWORD(w));
      return 0;
    case WM_TIMER:
      // A timer's index is its id minus kFirstTimerId; e.g. id 3 is index 2. Ids outside the
      // core's range are swallowed.
      if (w >= kFirstTimerId && w < kFirstTimerId + upgrade::kTimerCount) {
        RunTimer(static_cast<int>(w - kFirstTimerId));
      }
      return 0;
    case kRunTasksMessage:
      dispatcher_.RunTasks();
      return 0;
    case WM_DEVICECHANGE:
      // TRUE is returned for every device change, whether or not it concerns ports.
      if (comm::IsPortDeviceChange(w, l)) OnDeviceChange();
      return TRUE;
    case WM_DPICHANGED:
      // HIWORD of wParam is the new vertical DPI, and lParam points to the rectangle the system
      // suggests for the window.
      ChangeDpi(HIWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      // A context menu raised from the keyboard arrives at (-1, -1); the menu then opens 20 pixels
      // into the client from its top-left corner.
      if (at.x == -1 && at.y == -1) {  // from the keyboard
        at = {20, 20};
        ClientToScreen(window_, &at);
      }
      CheckMenuItem(menu_, kShowLogPanesCommand, LogPanesShown() ? MF_CHECKED : MF_UNCHECKED);
      // Choosing a folder is offered only on the start page while idle, the same condition that
      // UseFirmwareFolder and ChooseFirmwareFolder check.
      const bool checklist = wizard_->Screen().CurrentPage() == upgrade::Page::TabSheetStart &&
                             wizard_->State().WizardStage == Stage::Idle;
      EnableMenuItem(menu_, kChooseFolderCommand, checklist ? MF_ENABLED : MF_GRAYED);
      TrackPopupMenu(menu_, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
      return 0;
    }
    case WM_CLOSE: {
      // The core asks "Are you sure to exit?" and closes the port on OK.
      askingToExit_ = true;
      const bool close = wizard_->FormClose();
      askingToExit_ = false;
      if (close) DestroyWindow(window_);
      return 0;
    }
    case WM_DESTROY:
      // Every timer is stopped and flagged off, so no tick reaches the core after the window is
      // gone. window_ is then nulled, so TimerChanged makes no further timer calls and the
      // destructor does not destroy the window a second time.
      for (std::size_t i = 0; i < timerOn_.size(); ++i) {
        timerOn_[i] = false;
        KillTimer(window_, kFirstTimerId + i);
      }
      dispatcher_.Attach(nullptr);
      window_ = nullptr;
      // Posts WM_QUIT: closing the window ends the thread's message loop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// ---- the core's view ----------------------------------------------------------

void TForm1::ControlChanged(Control control, const ControlState& state) {
  // Applies a state from the core to its child window and keeps the previous state in the binding,
  // so only what changed is redone. Combo boxes are refilled only when their items differ, pages
  // repaint the backdrop only when the shown page changes, and visibility is recomputed only when
  // it may have moved.
  Binding& binding = Bound(control);
  const ControlState before = std::exchange(binding.state, state);
  HWND w = binding.window;
  // Any change made while the run has no outcome re-arms the failure note, so the next failure's
  // box saves one log; NotesFor disarms it.
  if (wizard_ && wizard_->State().Outcome == WizardOutcome::None) failureArmed_ = true;
  // What the core shows is no user action: no handler may run for it.
  const bool wasShowing = std::exchange(showingCore_, true);
  const std::wstring text = Wide(state.text);
  switch (binding.kind) {
    case Kind::Label:
    case Kind::Button:
    case Kind::Toggle:
    case Kind::Edit:
      // Text is set only when it differs, which avoids flicker and needless notifications.
      if (WindowText(w) != text) SetWindowTextW(w, text.c_str());
      InvalidateRect(w, nullptr, FALSE);
      break;
    case Kind::Radio:
      if (WindowText(w) != text) SetWindowTextW(w, text.c_str());
      SendMessageW(w, BM_SETCHECK, state.down ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::PortList:
    case Kind::BaudList: {
      // The list is also rebuilt when the window's count disagrees with the items, even if the
      // stored items look unchanged.
      bool rebuilt = state.items != before.items ||
                     SendMessageW(w, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(state.items.size());
      if (rebuilt) {
        SendMessageW(w, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : state.items) {
          // The temporary wide string lives until the end of the full expression, so its pointer
          // stays valid for the send.
          SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
      }
      const int count = static_cast<int>(state.items.size());
      if (binding.kind == Kind::PortList) {
        // A pick or an edit of the user's own changes the text only; the
        // selection follows the core's when the core selects.
        if ((rebuilt || state.value != before.value) && state.value >= 0 && state.value < count) {
          SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(state.value), 0);
        }
        if (WindowText(w) != text) SetWindowTextW(w, text.c_str());
      } else {
        // A value equal to or above the count becomes -1, which clears the selection; e.g. value 3
        // in a list with no items selects nothing.
        SendMessageW(w, CB_SETCURSEL, state.value < count ? state.value : -1, 0);
        // The stored text shows while nothing is selected (the list is
        // empty until Start).
        SendMessageW(w, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
      break;
    }
    case Kind::Progress:
      // The value is clamped to 0..100 before it is sent; e.g. 120 shows as 100.
      SendMessageW(w, PBM_SETPOS, static_cast<WPARAM>(std::clamp(state.value, 0, 100)), 0);
      break;
    case Kind::Pages:
      // A page switch changes what the backdrop shows, so the backdrop is redrawn and the whole
      // client invalidated. On a stage-page change, the two mode radio buttons are also repainted
      // with their background erased.
      if (state.value != before.value) {
        PaintBackdrop();
        InvalidateRect(window_, nullptr, FALSE);
        if (control == Control::PageControlFirmwareUpgradeStage) {
          for (const upgrade::Control c :
               {Control::RadioButtonConnectionModeManual, Control::RadioButtonConnectionModeAuto}) {
            InvalidateRect(Bound(c).window, nullptr, TRUE);
          }
        }
      }
      break;
    case Kind::Picture:
      InvalidateRect(w, nullptr, FALSE);
      break;
    case Kind::StatusPanel:
      // The text goes to part statusPart of the bar window bound to this panel.
      SendMessageW(w, SB_SETTEXTW, static_cast<WPARAM>(binding.statusPart),
                   reinterpret_cast<LPARAM>(text.c_str()));
      break;
  }
  // Status panels are skipped, so a panel's state never disables the status bar window.
  if (w != nullptr && binding.kind != Kind::StatusPanel) {
    EnableWindow(w, state.enabled ? TRUE : FALSE);
  }
  // ShowVisibility walks every place, so it runs only when this control's visibility may have
  // changed, or when a page changed, which moves many controls at once.
  if (binding.kind == Kind::Pages || state.visible != before.visible || w == nullptr ||
      Shown(w) != state.visible) {
    ShowVisibility();
  }
  showingCore_ = wasShowing;
}

// Decides from the page controls' stored values whether a region is on screen. A page region shows
// when the stage page equals its page, and a mode page shows only on the connect page when the
// mode control shows that page. The header and panel always show and the status bar never does.
// E.g. a ModePage place with page 1 shows only while the stage is on TabSheetConnectDevice and the
// mode control's value is 1.
bool TForm1::RegionShown(layout::Region region, int page) const {
  const int shown = Bound(Control::PageControlFirmwareUpgradeStage).state.value;
  switch (region) {
    case layout::Region::Page:
      return shown == page;
    case layout::Region::ModePage:
      return shown == static_cast<int>(upgrade::Page::TabSheetConnectDevice) &&
             Bound(Control::PageControlDetectComPortMode).state.value == page;
    case layout::Region::StatusBar:
      return false;  // the status bar is hidden
    case layout::Region::Header:
    case layout::Region::Panel:
      return true;
  }
  return true;
}

// Shows each child exactly when both its own state and its region allow it; SW_SHOWNA leaves focus
// and activation where they are. The extra windows use their layout entries, and the three
// overall-progress windows are also gated by overallShown_.
void TForm1::ShowVisibility() {
  if (backdrop_ == nullptr) return;
  for (const layout::Place& place : layout::kPlaces) {
    const Binding& binding = Bound(place.control);
    if (binding.window == nullptr || binding.kind == Kind::StatusPanel) continue;
    const bool show = binding.state.visible && RegionShown(place.region, place.page);
    if (Shown(binding.window) != show) {
      ShowWindow(binding.window, show ? SW_SHOWNA : SW_HIDE);
    }
  }
  const auto extra = [this](HWND window, const layout::Extra& e, bool own) {
    if (window == nullptr) return;
    const bool show = own && RegionShown(e.region, e.page);
    if (Shown(window) != show) ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
  };
  extra(folderLabel_, layout::kFirmwareFolderLabel, true);
  extra(folderButton_, layout::kFirmwareFolderButton, true);
  extra(transferTime_, layout::kTransferTime, true);
  extra(overallCaption_, layout::kOverallCaption, overallShown_);
  extra(overallBar_, layout::kOverallBar, overallShown_);
  extra(overallPercent_, layout::kOverallPercent, overallShown_);
  extra(lastRun_, layout::kLastRun, true);
}

// Adds one timestamped line to a pane: trailing line breaks are stripped, and a long line is cut
// at kLogLineLength with a marker. Once kLogLines lines are held, the first is removed from both
// the edit and the deque, which keeps them in step. logLinesWritten_ counts every line ever added,
// so SaveLogPanes can report how many were dropped.
void TForm1::AppendLog(upgrade::LogPane pane, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::wstring shown = Wide(text::DisplayText(line));
  if (shown.size() > kLogLineLength) shown = shown.substr(0, kLogLineLength) + L" [...]";
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[32];
  // A time of 9:05:03 plus 7 ms gives "09:05:03.007 ".
  std::swprintf(stamp, 32, L"%02u:%02u:%02u.%03u ", now.wHour, now.wMinute, now.wSecond,
                now.wMilliseconds);
  shown = stamp + shown;
  const auto index = static_cast<std::size_t>(pane);
  HWND edit = logPanes_[index];
  std::deque<std::wstring>& lines = logLines_[index];
  // The pane keeps its newest kLogLines lines.
  if (lines.size() >= kLogLines) {
    const LRESULT second = SendMessageW(edit, EM_LINEINDEX, 1, 0);
    SendMessageW(edit, EM_SETSEL, 0, second);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    lines.pop_front();
  }
  // Lines are joined with CRLF, with none before the first, so the edit's lines match the deque
  // one to one.
  const std::wstring appended = (lines.empty() ? L"" : L"\r\n") + shown;
  const int end = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, end, end);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(appended.c_str()));
  lines.push_back(std::move(shown));
  ++logLinesWritten_[index];
}

// Maps the core's box onto MessageBoxW, using the application title when the box has no caption
// and appending NotesFor's notes; any answer other than IDOK counts as Cancel.
upgrade::MessageAnswer TForm1::ShowMessage(const upgrade::MessageBox& box) {
  const std::wstring caption =
      Wide(box.caption.empty() ? upgrade::kApplicationTitle : std::string_view(box.caption));
  const std::wstring text = Wide(box.text) + NotesFor(box);
  UINT type = box.buttons == upgrade::MessageButtons::OkCancel ? MB_OKCANCEL : MB_OK;
  switch (box.icon) {
    case upgrade::MessageIcon::None:
      break;
    case upgrade::MessageIcon::Error:
      type |= MB_ICONERROR;
      break;
    case upgrade::MessageIcon::Warning:
      type |= MB_ICONWARNING;
      break;
  }
  // Modal, in the box's own message loop: the timers and the port's events
  // go on being handled while it is open, as the core expects.
  return MessageBoxW(window_, text.c_str(), caption.c_str(), type) == IDOK
             ? upgrade::MessageAnswer::Ok
             : upgrade::MessageAnswer::Cancel;
}

// Chooses a box's extra text: the device-left note for the exit question, nothing for other
// questions, and for the first information box after a failure the searched folder (for missing
// files) and where the log was saved. askingToExit_ is consumed first so that it never carries
// over to a later box. failureArmed_ is cleared so that a second box for the same failure saves no
// second log.
std::wstring TForm1::NotesFor(const upgrade::MessageBox& box) {
  std::wstring notes;
  // The exit question is the first box after the window asked to close.
  if (std::exchange(askingToExit_, false)) {
    const std::wstring left = DeviceLeftNote();
    if (!left.empty()) notes += L"\n\n" + left;
    return notes;
  }
  if (box.buttons == upgrade::MessageButtons::OkCancel) return notes;  // a question
  // A failure's box comes right after the core set its outcome.
  const WizardOutcome outcome = wizard_->State().Outcome;
  if (!IsFailure(outcome) || !failureArmed_) return notes;
  failureArmed_ = false;
  if (outcome == WizardOutcome::MissingImage || outcome == WizardOutcome::MissingCatalogue) {
    notes += L"\nFirmware folder searched: " + PathText(firmwareFolder_);
  }
  // The log as it stands, for a bug report.
  wchar_t data[MAX_PATH];
  std::filesystem::path folder;
  // The log goes under the user's local application data, or under the temporary folder when that
  // path cannot be had.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, data))) {
    folder = std::filesystem::path(data) / L"aisfw-gui" / L"logs";
  } else {
    folder = std::filesystem::temp_directory_path() / L"aisfw-gui";
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t name[64];
  // Named to the second; e.g. a failure at 14:02:09 gets a name ending in -140209.log.
  std::swprintf(name, 64, L"aisfw-gui-%04u%02u%02u-%02u%02u%02u.log", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  const std::filesystem::path path = folder / name;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string error;
  // A folder that could not be made reports its own error; otherwise SaveLogPanes's message is
  // shown.
  if (!ec && SaveLogPanes(path, error)) {
    notes += L"\n\nThe log was saved to " + path.wstring();
  } else {
    notes += L"\n\nThe log could not be saved to " + path.wstring() + L": " +
             (ec ? Wide(ec.message()) : Wide(error));
  }
  return notes;
}

// Warns when exiting now would leave the device half-upgraded, and returns nothing before the
// transfer stage or after a finished upgrade. When not running with part 2 next, the kernel is in
// place and there is no application. Otherwise the note names the part and the block reached,
// capped at the total; e.g. block 120 of 118 shows as 118 of 118.
std::wstring TForm1::DeviceLeftNote() const {
  const upgrade::WizardState& state = wizard_->State();
  if (state.WizardStage < Stage::Transfer || state.UpgradeFinished) return {};
  const upgrade::TransferState& transfer = wizard_->Transfer();
  std::wstring where;
  if (!state.UpgradeRunning && state.UpgradePart == 2) {
    where = L"with its new kernel and no application";
  } else {
    where = std::wstring(L"part-way through its ") +
            (state.UpgradePart == 2 ? L"application" : L"kernel") + L" (block " +
            std::to_wstring(std::min(transfer.BlockIndex, transfer.BlockTotal)) + L" of " +
            std::to_wstring(transfer.BlockTotal) + L")";
  }
  return L"The upgrade is not finished: exiting now leaves the device " + where +
         L", and it must be upgraded again.";
}

// Records the core's timer state even without a window, so that RunTimer's check stays right;
// enabling a timer that is already running restarts its interval from now.
void TForm1::TimerChanged(upgrade::TimerId timer, bool enabled) {
  const auto index = static_cast<std::size_t>(timer);
  timerOn_[index] = enabled;
  if (window_ == nullptr) return;
  if (enabled) {
    // Set again: a fresh interval.
    SetTimer(window_, kFirstTimerId + index,
             static_cast<UINT>(upgrade::TimerInterval(timer).count()), nullptr);
  } else {
    KillTimer(window_, kFirstTimerId + index);
  }
}

void TForm1::RunTimer(int index) {
  // A tick already queued when the timer was stopped is dropped.
  if (!timerOn_[static_cast<std::size_t>(index)]) return;
  const auto timer = static_cast<upgrade::TimerId>(index);
  wizard_->TimerFired(timer);
  if (timer == upgrade::TimerId::TimerUpgrade) {
    // The elapsed time moves on between blocks.
    progress_.Refresh(app::UpgradeProgress::Clock::now());
    ShowTransferDetails();
  }
}

// Gives the progress object the application's block count: the question's own count when it
// concerns part 2, otherwise a count taken from the image named in the question, found through the
// core's folders.
void TForm1::QuestionReady(const upgrade::VersionQuestion& question) {
  if (!question.known) return;
  // The application's size is known before the kernel starts, so the
  // overall progress counts both parts from the first block.
  progress_.SetApplicationBlocks(
      question.part == 2 ? std::optional(question.blocks)
                         : app::ImageBlockCount(wizard_->Folders().Resolve(question.imageName)));
}

void TForm1::BlockSent(const upgrade::SentBlock& block) {
  // Blocks are raw writes that the log panes do not see otherwise.
  AppendLog(upgrade::LogPane::MemoTX, app::SentBlockLine(block));
  progress_.BlockSent(block, app::UpgradeProgress::Clock::now());
  ShowTransferDetails();
}

void TForm1::PartFinished(int part) {
  progress_.PartFinished(part);
  ShowTransferDetails();
}

// The summary line comes from the run's end and stays until ForgetLastRun clears it at the next
// Start, port open or new core.
void TForm1::RunEnded(const upgrade::RunEnd& end) {
  progress_.RunEnded(end);
  ShowTransferDetails();
  SetLastRunLine(app::RunSummaryLine(end));
}

void TForm1::ForgetLastRun() {
  progress_.Reset();
  ShowTransferDetails();
  SetLastRunLine({});
}

// Skips the update when the text is unchanged, and does nothing before lastRun_ exists.
void TForm1::SetLastRunLine(const std::string& line) {
  const std::wstring text = Wide(line);
  if (lastRun_ == nullptr || WindowText(lastRun_) == text) return;
  SetWindowTextW(lastRun_, text.c_str());
  InvalidateRect(lastRun_, nullptr, FALSE);
}

// Copies the progress object's elapsed-time text and overall percent to their windows. While there
// is no percent, the three overall windows are hidden through overallShown_ and ShowVisibility.
void TForm1::ShowTransferDetails() {
  const std::wstring time = Wide(progress_.TimeText());
  if (WindowText(transferTime_) != time) {
    SetWindowTextW(transferTime_, time.c_str());
    InvalidateRect(transferTime_, nullptr, FALSE);
  }
  const std::optional<int> overall = progress_.OverallPercent();
  overallShown_ = overall.has_value();
  if (overall) {
    SendMessageW(overallBar_, PBM_SETPOS, static_cast<WPARAM>(*overall), 0);
    const std::wstring percent = std::to_wstring(*overall) + L"%";
    if (WindowText(overallPercent_) != percent) {
      SetWindowTextW(overallPercent_, percent.c_str());
      InvalidateRect(overallPercent_, nullptr, FALSE);
    }
  }
  ShowVisibility();
}

// ---- the user's actions -------------------------------------------------------

void TForm1::OnCommand(int id, int code) {
  // Handles menu and key commands and the form's own parts first, then the core's controls by id,
  // with combo notifications handled before BN_CLICKED. Any command raised while the core's state
  // is being shown is ignored.
  if (showingCore_) return;
  switch (id) {
    case kShowLogPanesCommand:
      ShowLogPanes(!LogPanesShown());
      return;
    case kSaveLogPanesCommand:
      SaveLogPanesAs();
      return;
    case kChooseFolderCommand:
    case kFirmwareFolderButtonId:
      ChooseFirmwareFolder();
      return;
    case kLogoId:
      if (code == STN_CLICKED) OpenMakerWebAddress();
      return;
    default:
      break;
  }
  // Core ids run from kFirstControlId up to kFirstExtraId, so the control is the id minus the
  // first; e.g. 1003 is control 3.
  if (id < kFirstControlId || id >= kFirstExtraId) return;
  const auto control = static_cast<Control>(id - kFirstControlId);
  switch (control) {
    case Control::LabelZELOWeb:
      if (code == STN_CLICKED) OpenMakerWebAddress();
      return;
    case Control::cbxComPort:
      if (code == CBN_EDITCHANGE) {
        // The typed text is kept as the user's own port, so that KeepUserChoice can put it back
        // when a list refresh selects another.
        userPort_ = Narrow(WindowText(Bound(control).window));
        wizard_->cbxComPortChange(*userPort_);
      } else if (code == CBN_SELCHANGE) {
        HWND list = Bound(control).window;
        const LRESULT entry = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (entry >= 0) {
          // The item's text is read from the list because the edit text has not yet changed when
          // CBN_SELCHANGE arrives.
          std::wstring item(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, entry, 0)),
                            L'\0');
          SendMessageW(list, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(item.data()));
          userPort_ = Narrow(item);
          wizard_->cbxComPortChange(*userPort_);
        }
      }
      return;
    case Control::cbxBaudRate:
      if (code == CBN_SELCHANGE) {
        // The baud choice is kept as an index into the list, not as a rate.
        userBaud_ = static_cast<int>(SendMessageW(Bound(control).window, CB_GETCURSEL, 0, 0));
        wizard_->cbxBaudRateChange(*userBaud_);
      }
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  switch (control) {
    case Control::SpeedButtonStart:
      // The previous run's summary is cleared before Start. Afterwards, the user's port and baud,
      // if they are still listed, are put back over whatever Start chose.
      ForgetLastRun();
      wizard_->SpeedButtonStartClick();
      KeepUserChoice();
      break;
    case Control::SpeedButtonCancel:
      wizard_->SpeedButtonCancelClick();
      break;
    case Control::SpeedButtonFrmUpgFinish:
      wizard_->SpeedButtonFrmUpgFinishClick();
      break;
    case Control::SpeedButtonFrmVerWantToContinueYes:
      wizard_->SpeedButtonFrmVerWantToContinueYesClick();
      break;
    case Control::SpeedButtonFrmVerWantToContinueNo:
      wizard_->SpeedButtonFrmVerWantToContinueNoClick();
      break;
    case Control::SpeedButtonExit1:
    case Control::SpeedButtonExit:
      // Both Exit buttons close the window, which asks first.
      PostMessageW(window_, WM_CLOSE, 0, 0);
      break;
    case Control::RadioButtonConnectionModeManual:
    case Control::RadioButtonConnectionModeAuto:
      // Both radios call one handler with a flag for auto. Both are then resynced, since a click
      // toggles the native buttons on its own, and they must show what the core holds.
      wizard_->RadioButtonConnectionModeAutoClick(control ==
                                                  Control::RadioButtonConnectionModeAuto);
      Resync(Control::RadioButtonConnectionModeManual);
      Resync(Control::RadioButtonConnectionModeAuto);
      // Switching to manual restores the user's earlier port and baud.
      if (control == Control::RadioButtonConnectionModeManual) KeepUserChoice();
      break;
    case Control::OpenPort:
      // Opening the port, but not closing it, clears the last run. SyncLists first hands the core
      // any port or baud the user set without a notice reaching it.
      if (!wizard_->Port().Connected()) ForgetLastRun();
      SyncLists();
      wizard_->OpenPortClick();
      Resync(Control::OpenPort);
      break;
    default:
      break;
  }
}

// Pushes the combo boxes' current text and selection to the core when they differ from what it
// holds, only on the connect page in manual mode. A baud box with no selection (-1) is left alone.
void TForm1::SyncLists() {
  const upgrade::WizardScreen& screen = wizard_->Screen();
  if (screen.CurrentPage() != upgrade::Page::TabSheetConnectDevice ||
      screen.State(Control::RadioButtonConnectionModeAuto).down) {
    return;
  }
  const std::string port = Narrow(WindowText(Bound(Control::cbxComPort).window));
  if (port != screen.Text(Control::cbxComPort)) {
    userPort_ = port;
    wizard_->cbxComPortChange(port);
  }
  const int baud =
      static_cast<int>(SendMessageW(Bound(Control::cbxBaudRate).window, CB_GETCURSEL, 0, 0));
  if (baud >= 0 && baud != screen.State(Control::cbxBaudRate).value) {
    userBaud_ = baud;
    wizard_->cbxBaudRateChange(baud);
  }
}

// Re-applies the user's port and baud after the core may have changed them, but only while idle or
// starting, and only in manual mode. The port is restored only if it is still a listed item. The
// baud is restored only if its index is within the list; e.g. index 4 with 3 rates is dropped.
void TForm1::KeepUserChoice() {
  const Stage stage = wizard_->State().WizardStage;
  if (stage != Stage::Idle && stage != Stage::Starting) return;
  const upgrade::WizardScreen& screen = wizard_->Screen();
  if (screen.State(Control::RadioButtonConnectionModeAuto).down) return;
  if (userPort_ && !userPort_->empty() && screen.Text(Control::cbxComPort) != *userPort_) {
    const auto& items = screen.State(Control::cbxComPort).items;
    if (std::find(items.begin(), items.end(), *userPort_) != items.end()) {
      wizard_->cbxComPortChange(*userPort_);
      // The port list is resynced so that its window shows the restored selection.
      Resync(Control::cbxComPort);
    }
  }
  const ControlState& baud = screen.State(Control::cbxBaudRate);
  if (userBaud_ && *userBaud_ >= 0 && *userBaud_ < static_cast<int>(baud.items.size()) &&
      baud.value != *userBaud_) {
    wizard_->cbxBaudRateChange(*userBaud_);
  }
}

void TForm1::Resync(Control control) { ControlChanged(control, wizard_->Screen().State(control)); }

void TForm1::OnDeviceChange() {
  // Only the serial-port page shows the list (a run keeps its lists: the
  // core ignores the notice then).
  if (wizard_->Screen().CurrentPage() != upgrade::Page::TabSheetConnectDevice) return;
  wizard_->OnDeviceChange();
  KeepUserChoice();
}

void TForm1::OpenMakerWebAddress() {
  const std::wstring address = Wide(upgrade::kMakerWebAddress);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window_, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32; smaller values are error codes.
  if (result > 32) return;
  // No browser: the address, to copy.
  MessageBoxW(
      window_,
      (L"No web browser could be opened. The maker's web address is:\n\n" + address).c_str(),
      Wide(upgrade::kApplicationTitle).c_str(), MB_OK | MB_ICONINFORMATION);
}

// ---- the log panes ------------------------------------------------------------

void TForm1::ShowLogPanes(bool show) {
  // Only the height changes: the log area lies below kClientHeight and is revealed by growing the
  // client to kLogClientHeight.
  logPanesShown_ = show;
  const SIZE size = WindowSize(show ? layout::kLogClientHeight : layout::kClientHeight, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Writes both panes under their headings, noting how many earlier lines were dropped; e.g. 250
// written with 200 kept notes 50. The text is narrowed and written to a .partial file, then moved
// over the target, so the target is replaced only by a complete file. On any failure the partial
// file is removed and error names the step that failed.
bool TForm1::SaveLogPanes(const std::filesystem::path& path, std::string& error) const {
  std::wstring text;
  const wchar_t* headings[] = {L"Sent", L"Received"};
  for (std::size_t i = 0; i < logLines_.size(); ++i) {
    if (!text.empty()) text += L"\n\n";
    text += std::wstring(headings[i]) + L"\n";
    const long long dropped = logLinesWritten_[i] - static_cast<long long>(logLines_[i].size());
    // An empty pane gets no dropped-lines note.
    if (dropped > 0 && !logLines_[i].empty()) {
      text += L"(" + std::to_wstring(dropped) +
              L" earlier lines are not kept: the pane holds the newest " +
              std::to_wstring(kLogLines) + L")\n";
    }
    for (std::size_t n = 0; n < logLines_[i].size(); ++n) {
      if (n > 0) text += L"\n";
      text += logLines_[i][n];
    }
  }
  text += L"\n";
  // Written beside the target and moved over it only once it is complete.
  std::filesystem::path partial = path;
  partial += L".partial";
  {
    std::FILE* out = files::OpenFile(partial, "wb");
    if (out == nullptr) {
      error = "the file could not be made";
      return false;
    }
    const std::string bytes = Narrow(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Only a close that succeeded counts as written.
    if (std::fclose(out) != 0 || !written) {
      error = "the file could not be written";
      std::error_code ec;
      std::filesystem::remove(partial, ec);
      return false;
    }
  }
  if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = "the file could not be replaced";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

// Offers a timestamped default name in the save dialog and reports a failed save in a warning box;
// a cancelled dialog does nothing.
void TForm1::SaveLogPanesAs() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t file[MAX_PATH];
  std::swprintf(file, MAX_PATH, L"aisfw-log-%04u%02u%02u-%02u%02u%02u.txt", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // The filter is pairs of display text and pattern, each null-terminated, with an extra null at
  // the end.
  dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrTitle = L"Save log panes";
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return;
  std::string error;
  if (!SaveLogPanes(file, error)) {
    MessageBoxW(
        window_,
        (L"The log panes were not saved to " + std::wstring(file) + L":\n" + Wide(error)).c_str(),
        L"Save log panes", MB_OK | MB_ICONWARNING);
  }
}

// ---- the firmware folder --------------------------------------------------------

bool TForm1::UseFirmwareFolder(const std::filesystem::path& folder, bool remember) {
  // Switches folders only between runs on the start page, and returns false otherwise. The folder
  // is made absolute, remembered if asked, and the core is rebuilt.
  if (wizard_->State().WizardStage != Stage::Idle ||
      wizard_->Screen().CurrentPage() != upgrade::Page::TabSheetStart) {
    return false;
  }
  std::error_code ec;
  firmwareFolder_ = std::filesystem::absolute(folder, ec);
  if (remember) RememberFolder(firmwareFolder_);
  // The core reads its folders once: it starts afresh, as at start-up.
  MakeCore();
  return true;
}

void TForm1::ChooseFirmwareFolder() {
  if (wizard_->State().WizardStage != Stage::Idle ||
      wizard_->Screen().CurrentPage() != upgrade::Page::TabSheetStart) {
    return;  // between runs, on the checklist
  }
  BROWSEINFOW browse{};
  browse.hwndOwner = window_;
  browse.lpszTitle = L"The firmware folder: the images (App_700.SBIN ...) and Firmware.csv";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return;
  wchar_t path[MAX_PATH];
  // The path is copied out before the item list, which the caller owns, is freed with
  // CoTaskMemFree.
  const bool got = SHGetPathFromIDListW(chosen, path) != FALSE;
  CoTaskMemFree(chosen);
  if (got) UseFirmwareFolder(path, true);
}

void TForm1::ShowFirmwareFolder() {
  // Shows the folder with a count of valid catalogue entries, e.g. "3 of 5 images valid", or says
  // that no catalogue was found.
  const app::FolderReport report = app::DescribeFirmwareFolder(firmwareFolder_);
  std::wstring state;
  if (!report.catalogueFound) {
    state = L"no catalogue Firmware.csv here";
  } else {
    std::size_t valid = 0;
    for (const app::CatalogueEntry& entry : report.entries) {
      valid += entry.state == app::CatalogueEntry::State::Valid ? 1 : 0;
    }
    state = std::to_wstring(valid) + L" of " + std::to_wstring(report.entries.size()) +
            L" images valid";
  }
  const std::wstring text = L"Firmware: " + PathText(firmwareFolder_) + L" (" + state + L")";
  SetWindowTextW(folderLabel_, text.c_str());
  InvalidateRect(folderLabel_, nullptr, FALSE);
}

}  // namespace win32gui
