#pragma once
// Driving aisfw-gui.exe from another process, as automation drives a
// window: by control id (BM_CLICK, CB_SETCURSEL, WM_SETTEXT), reading
// captions, visibility and message boxes back through Win32.

#include <windows.h>
// After <windows.h>:
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "upgrade/controls.h"
#include "win32/control_ids.h"

namespace gui_driver {

using upgrade::Control;
using win32gui::ControlId;

inline constexpr auto kStepLimit = std::chrono::seconds(60);
inline constexpr auto kUpgradeLimit = std::chrono::seconds(240);

inline const std::wstring kForceConnect =
    L"Note! Any force connect this serial port may cause unpredictable mistakes. Continue?";

inline std::wstring TextOf(HWND window) {
  wchar_t buffer[2048] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return L"<no answer>";
  }
  return buffer;
}

struct Box {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
};

class Gui {
 public:
  bool Find(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      window_ = FindWindowW(win32gui::kWindowClass, nullptr);
      if (window_ != nullptr && IsWindowVisible(window_)) {
        GetWindowThreadProcessId(window_, &process_);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  HWND Window() const { return window_; }
  HWND Item(Control control) const { return GetDlgItem(window_, ControlId(control)); }
  std::wstring Text(Control control) const { return TextOf(Item(control)); }
  // The window's own parts, by their id (win32/control_ids.h).
  std::wstring Text(int id) const { return TextOf(GetDlgItem(window_, id)); }
  bool Visible(Control control) const { return IsWindowVisible(Item(control)) != FALSE; }
  bool Enabled(Control control) const { return IsWindowEnabled(Item(control)) != FALSE; }

  // Posted, not sent: a click may open a modal box, and a sent message
  // would wait until the box is closed.
  void Click(Control control) const { PostMessageW(Item(control), BM_CLICK, 0, 0); }
  void Type(Control control, const std::wstring& text) const {
    SendMessageW(Item(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void Select(Control control, int entry) const {
    SendMessageW(Item(control), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  }
  std::vector<std::wstring> Items(Control control) const {
    std::vector<std::wstring> items;
    const auto count = SendMessageW(Item(control), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t buffer[256] = {};
      SendMessageW(Item(control), CB_GETLBTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(buffer));
      items.emplace_back(buffer);
    }
    return items;
  }
  int Selected(Control control) const {
    return static_cast<int>(SendMessageW(Item(control), CB_GETCURSEL, 0, 0));
  }
  SIZE ClientSize() const {
    RECT r{};
    GetClientRect(window_, &r);
    return {r.right - r.left, r.bottom - r.top};
  }

  // The message box the window shows, if any.
  std::optional<Box> OpenBox() const {
    struct Search {
      DWORD process;
      HWND found;
    } search{process_, nullptr};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          DWORD owner = 0;
          GetWindowThreadProcessId(w, &owner);
          wchar_t name[16] = {};
          GetClassNameW(w, name, 16);
          if (owner == s->process && std::wstring(name) == L"#32770" && IsWindowVisible(w)) {
            s->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return std::nullopt;
    Box box{search.found, TextOf(search.found), {}};
    // The box's text is its longest static text.
    for (HWND child = GetWindow(search.found, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (lstrcmpiW(name, L"Static") != 0) continue;
      std::wstring text = TextOf(child);
      if (text.size() > box.text.size()) box.text = std::move(text);
    }
    return box;
  }

  void Answer(const Box& box, int button) const {
    PostMessageW(GetDlgItem(box.window, button), BM_CLICK, 0, 0);
    // Gone before anything else is read.
    for (int i = 0; i < 100 && IsWindow(box.window); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // Waits until `done` holds; the force-connect question on the way is
  // answered OK (the simulators' ports are not in the system's list), any
  // other box ends the wait. True when `done` held.
  bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit,
               std::optional<Box>* otherBox = nullptr) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (std::optional<Box> box = OpenBox()) {
        if (box->text == kForceConnect) {
          Answer(*box, IDOK);
          continue;
        }
        if (otherBox != nullptr) *otherBox = box;
        return done();
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Waits until `done` holds, whatever box is open meanwhile.
  static bool Poll(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // From the checklist to the version page's question, on `port` at 115200.
  bool ConnectTo(const std::wstring& port) const {
    Click(Control::SpeedButtonStart);
    if (!WaitFor([this] { return Visible(Control::cbxComPort); }, kStepLimit)) return false;
    Type(Control::cbxComPort, port);
    Select(Control::cbxBaudRate, 5);
    Click(Control::OpenPort);
    return WaitFor(
        [this] {
          return Visible(Control::SpeedButtonFrmVerWantToContinueYes) &&
                 Enabled(Control::SpeedButtonFrmVerWantToContinueYes);
        },
        kStepLimit);
  }

 private:
  HWND window_ = nullptr;
  DWORD process_ = 0;
};

}  // namespace gui_driver
