#pragma once
// Hot-plug notice: tells the main thread when a serial device arrives or is
// removed, so it can rebuild its port lists. Listens to the system's own
// device notices (device_notices.h: the kernel's device events on Linux,
// WM_DEVICECHANGE on Windows); where the system gives none, it rescans the
// present ports periodically and reports a change of the list.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/main_thread.h"
#include "comm/port_enumeration.h"

namespace comm {

class DeviceNotices;

class HotplugMonitor {
 public:
  // KernelEvents: the system's device notices (the kernel's on Linux,
  // WM_DEVICECHANGE on Windows).
  enum class Mode { KernelEvents, Rescan };

  // `onDeviceChange` runs on the main thread through `dispatcher`, never
  // after the monitor is destroyed (which must happen on the main thread).
  // `ports` is only used in Rescan mode, from the monitor's thread.
  HotplugMonitor(MainThreadDispatcher& dispatcher, PortEnumerator& ports,
                 std::function<void()> onDeviceChange, Mode preferred = Mode::KernelEvents,
                 std::chrono::milliseconds rescanInterval = std::chrono::seconds(2));
  ~HotplugMonitor();
  HotplugMonitor(const HotplugMonitor&) = delete;
  HotplugMonitor& operator=(const HotplugMonitor&) = delete;

  Mode ActiveMode() const { return mode_; }

 private:
  void Run();
  void Notify();

  MainThreadDispatcher& dispatcher_;
  PortEnumerator& ports_;
  std::function<void()> onDeviceChange_;
  std::chrono::milliseconds rescanInterval_;
  Mode mode_;
  std::unique_ptr<DeviceNotices> notices_;  // KernelEvents mode only
  std::mutex stopMutex_;
  std::condition_variable stopChanged_;  // wakes the wait between rescans
  bool stop_ = false;
  std::vector<std::string> known_;  // the present ports at the last rescan
  std::shared_ptr<bool> alive_;     // read and cleared on the main thread only
  std::thread thread_;
};

}  // namespace comm
