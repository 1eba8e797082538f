// Windows: device notices from WM_DEVICECHANGE. A thread of its own holds a
// message-only window registered for the COM-port interface class; an
// arrival or a removal sets an event that the monitor's thread waits on.

#include "comm/hotplug_win32.h"

#include <dbt.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "comm/device_notices.h"

namespace comm {
namespace {

constexpr wchar_t kWindowClass[] = L"aisfw device notices";

// Equal when all sizeof(GUID) bytes match.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class WindowNotices final : public DeviceNotices {
 public:
  // changed_ is auto-reset and stop_ manual-reset, so once set, stop_ keeps every later wait
  // returning at once; either may be null when creation fails, which Start reports.
  WindowNotices()
      : changed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  // Stop ends the pump's message loop so the join can return; the handles are closed only after
  // the pump thread is gone.
  ~WindowNotices() override {
    Stop();
    if (pump_.joinable()) pump_.join();
    if (changed_ != nullptr) CloseHandle(changed_);
    if (stop_ != nullptr) CloseHandle(stop_);
  }

  // Starts the window's thread; false when the window or its registration
  // could not be made.
  bool Start() {
    if (changed_ == nullptr || stop_ == nullptr) return false;
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();
    // `ready` lives on Start's stack; every path of Pump sets it, and Start blocks in get until
    // then, so the reference is still in scope when Pump uses it.
    pump_ = std::thread([this, &ready] { Pump(ready); });
    return started.get();
  }

  bool WaitForChange() override {
    const HANDLE either[2] = {stop_, changed_};
    // With both signalled the lower index wins, so stop_ is seen first; a change that raced with
    // Stop still yields false.
    return WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 && !stopped_;
  }

  void Stop() override {
    // exchange makes a second Stop, such as the destructor's after a caller's, do nothing.
    if (stopped_.exchange(true)) return;
    SetEvent(stop_);
    const HWND window = window_.load();
    // WM_CLOSE reaches DefWindowProcW, which destroys the window; its WM_DESTROY posts the quit
    // message that ends Pump's loop.
    if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The `this` given to CreateWindowExW is kept in the window's user data; messages before
      // WM_CREATE find it null and go to DefWindowProcW.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WindowNotices*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_DEVICECHANGE && self != nullptr && IsPortDeviceChange(wParam, lParam)) {
      SetEvent(self->changed_);
      return TRUE;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }

  void Pump(std::promise<bool>& ready) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kWindowClass;
    // A second monitor of the process finds the class there already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      ready.set_value(false);
      return;
    }
    const HWND window =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, this);
    if (window == nullptr) {
      ready.set_value(false);
      return;
    }
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kComPortInterface;
    const HDEVNOTIFY registration =
        RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (registration == nullptr) {
      DestroyWindow(window);
      ready.set_value(false);
      return;
    }
    window_ = window;
    ready.set_value(true);
    // A Stop that came before the window was known.
    if (stopped_) PostMessageW(window, WM_CLOSE, 0, 0);
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; either ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    UnregisterDeviceNotification(registration);
    // Cleared so a later Stop posts nothing to the destroyed window.
    window_ = nullptr;
  }

  const HANDLE changed_;  // auto-reset: one wake per batch of changes
  const HANDLE stop_;
  std::atomic<bool> stopped_{false};
  std::atomic<HWND> window_{nullptr};
  std::thread pump_;
};

}  // namespace

bool IsPortDeviceChange(WPARAM event, LPARAM header) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return false;
  const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
  if (broadcast == nullptr) return false;
  // A DBT_DEVTYP_PORT broadcast counts whatever its port name.
  if (broadcast->dbch_devicetype == DBT_DEVTYP_PORT) return true;
  // The header must reach at least past the class GUID, the structure's size less its
  // one-character name, before dbcc_classguid is read.
  if (broadcast->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      broadcast->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) - sizeof(wchar_t))
    return false;
  const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
  return SameGuid(device->dbcc_classguid, kComPortInterface) ||
         SameGuid(device->dbcc_classguid, kPortsSetupClass);
}

std::unique_ptr<DeviceNotices> OpenDeviceNotices() {
  auto notices = std::make_unique<WindowNotices>();
  // On failure the unique_ptr destroys the notices, whose destructor joins the pump thread that
  // has already returned.
  if (!notices->Start()) return nullptr;
  return notices;
}

}  // namespace comm
