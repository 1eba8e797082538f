/*
 * Hands tasks from any thread to the window's thread, with the queue and its flags guarded by a
 * single mutex.
 */
#include "win32/window_dispatcher.h"

namespace win32gui {

void WindowDispatcher::Attach(HWND window) {
  std::lock_guard lock(mutex_);
  window_ = window;
  // Tasks posted before a window existed get their message here.
  if (!tasks_.empty() && !messagePosted_) {
    messagePosted_ = PostMessageW(window_, kRunTasksMessage, 0, 0) != 0;
  }
}

void WindowDispatcher::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  // messagePosted_ keeps at most one message pending, however many tasks are queued.
  if (window_ != nullptr && !messagePosted_) {
    messagePosted_ = PostMessageW(window_, kRunTasksMessage, 0, 0) != 0;
  }
}

void WindowDispatcher::RunTasks() {
  {
    std::lock_guard lock(mutex_);
    // The flag is cleared before draining, so a Post made while the tasks run sends a fresh
    // message.
    messagePosted_ = false;
  }
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Each task runs outside the lock, so it may call Post itself without deadlock.
    task();
  }
}

}  // namespace win32gui
