#pragma once
// The system's own notice of serial devices arriving or going, the private
// seam of HotplugMonitor: the kernel's device events on Linux
// (hotplug_netlink.cpp), WM_DEVICECHANGE on Windows (hotplug_win32.cpp).

#include <memory>

namespace comm {

class DeviceNotices {
 public:
  virtual ~DeviceNotices() = default;
  // Blocks until a serial device arrived or was removed (true), or until
  // Stop was called (false, then at once on every later call).
  virtual bool WaitForChange() = 0;
  // Ends the wait under way and every later one; from any thread.
  virtual void Stop() = 0;
};

// The system's notices, or null where they cannot be had (no netlink
// socket, no window to receive them): the monitor then rescans.
std::unique_ptr<DeviceNotices> OpenDeviceNotices();

}  // namespace comm
