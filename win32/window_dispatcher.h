#pragma once
// The serial port's events handed to the window's thread: Post queues the
// task and posts one message to the window; the window procedure drains the
// queue when that message arrives. The posting thread never waits here.

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "comm/main_thread.h"

namespace win32gui {

// The message that asks the window to run queued tasks.
inline constexpr UINT kRunTasksMessage = WM_APP + 1;

class WindowDispatcher final : public comm::MainThreadDispatcher {
 public:
  // The window the tasks run on; none: tasks wait until it is given.
  void Attach(HWND window);
  void Post(std::function<void()> task) override;
  // On the window's thread: runs the tasks queued, one at a time and in
  // order. A task may open a modal box whose loop runs the next ones; they
  // are taken from the queue one by one, so the order holds.
  void RunTasks();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  HWND window_ = nullptr;
  bool messagePosted_ = false;
};

}  // namespace win32gui
