/*
 * Runs a thread of its own that tells the main thread when the serial ports change. The
 * constructor tries the system's device notices and falls back to rescanning. The thread then
 * either blocks in WaitForChange or wakes every rescanInterval_ and compares the sorted port list
 * with known_. The destructor clears alive_, sets stop_, stops the notices and joins.
 */
#include "comm/hotplug_monitor.h"

#include <algorithm>

#include "comm/device_notices.h"

namespace comm {

HotplugMonitor::HotplugMonitor(MainThreadDispatcher& dispatcher, PortEnumerator& ports,
                               std::function<void()> onDeviceChange, Mode preferred,
                               std::chrono::milliseconds rescanInterval)
    : dispatcher_(dispatcher),
      ports_(ports),
      onDeviceChange_(std::move(onDeviceChange)),
      rescanInterval_(rescanInterval),
      mode_(Mode::Rescan),
      alive_(std::make_shared<bool>(true)) {
  if (preferred == Mode::KernelEvents) notices_ = OpenDeviceNotices();
  if (notices_) mode_ = Mode::KernelEvents;
  // The list to compare with is taken now: a port plugged in before the
  // thread gets going is a change too.
  if (mode_ == Mode::Rescan && ports_.PresentPortNames(known_))
    std::sort(known_.begin(), known_.end());
  thread_ = std::thread(&HotplugMonitor::Run, this);
}

HotplugMonitor::~HotplugMonitor() {
  *alive_ = false;
  {
    std::lock_guard lock(stopMutex_);
    stop_ = true;
  }
  stopChanged_.notify_all();
  if (notices_) notices_->Stop();
  thread_.join();
}

void HotplugMonitor::Notify() {
  // The task keeps its own alive_ and callback; run after the destructor, it finds false and does
  // nothing.
  dispatcher_.Post([alive = alive_, callback = onDeviceChange_] {
    if (*alive) callback();
  });
}

void HotplugMonitor::Run() {
  if (mode_ == Mode::KernelEvents) {
    while (notices_->WaitForChange()) Notify();
    return;
  }
  for (;;) {
    {
      std::unique_lock lock(stopMutex_);
      if (stopChanged_.wait_for(lock, rescanInterval_, [this] { return stop_; })) return;
    }
    std::vector<std::string> now;
    // A failed listing keeps known_, so the next good listing is compared with the last good one.
    if (!ports_.PresentPortNames(now)) continue;
    std::sort(now.begin(), now.end());
    if (now != known_) {
      known_ = std::move(now);
      Notify();
    }
  }
}

}  // namespace comm
