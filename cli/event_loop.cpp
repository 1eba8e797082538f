#include "cli/event_loop.h"

namespace cli {

using Clock = std::chrono::steady_clock;

void EventLoop::Deliver(std::optional<std::string> line) {
  dispatcher_.Post([this, line = std::move(line)] {
    if (onLine_) onLine_(line);
  });
}

void EventLoop::Interrupt(ExitCode code) {
  int none = 0;
  stopCode_.compare_exchange_strong(none, static_cast<int>(code));
  // The task only wakes the main thread; the flag is already set.
  dispatcher_.Post([] {});
}

void EventLoop::SetTimer(upgrade::TimerId timer, bool enabled) {
  timers_.Set(timer, enabled, Clock::now());
}

void EventLoop::Run(const std::function<void(upgrade::TimerId)>& fire,
                    const std::function<bool()>& stop) {
  while (!stop()) {
    const auto now = Clock::now();
    if (const auto due = timers_.TakeDue(now)) {
      fire(*due);
      dispatcher_.RunPending();
      continue;
    }
    // Sleep until the next timer, rounded up so as never to wake a moment
    // early and go round for nothing.
    auto wait = std::chrono::milliseconds(1000);
    if (const auto next = timers_.NextDue()) {
      wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    }
    dispatcher_.RunUntil(stop, wait);
  }
}

void EventLoop::RunFor(std::chrono::milliseconds limit, const std::function<bool()>& stop) {
  const auto end = Clock::now() + limit;
  while (!stop()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    dispatcher_.RunUntil(stop, left);
  }
}

}  // namespace cli
