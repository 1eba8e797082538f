// Windows: a console control handler takes Ctrl-C, Ctrl-Break and the
// console's close; a thread of its own reads standard input when asked.

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/event_loop.h"

namespace cli {
namespace {

// How long the console's close waits for the loop to end cleanly before
// Windows ends the process anyway (it allows five seconds).
constexpr DWORD kCloseGraceMs = 4000;

}  // namespace

class EventLoop::Watcher {
 public:
  explicit Watcher(EventLoop& loop)
      : loop_(loop), ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // The handler is a plain function the system calls on a thread of its
    // own: it finds the loop through the one watcher of the process.
    active_ = this;
    SetConsoleCtrlHandler(&Watcher::OnControl, TRUE);
  }

  ~Watcher() {
    SetConsoleCtrlHandler(&Watcher::OnControl, FALSE);
    active_ = nullptr;
    {
      // A reader still blocked in ReadFile delivers nothing any more.
      std::lock_guard lock(input_->mutex);
      input_->loop = nullptr;
    }
    // The event is left open: the handler of a console close may still be
    // waiting on it, and the process ends right after.
    if (ended_ != nullptr) SetEvent(ended_);
  }

  void Read(bool on) {
    std::lock_guard lock(input_->mutex);
    input_->reading = on;
    if (!on || input_->started) return;
    input_->started = true;
    input_->loop = &loop_;
    // Detached: a read from a console cannot be ended from outside, and
    // the thread holds only the shared input state.
    std::thread([input = input_] { ReadInput(input); }).detach();
  }

 private:
  struct Input {
    std::mutex mutex;
    EventLoop* loop = nullptr;  // null once the loop has gone
    bool reading = false;
    bool started = false;
  };

  static void ReadInput(const std::shared_ptr<Input>& input) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string partial;
    const auto deliver = [&input](std::optional<std::string> line) {
      std::lock_guard lock(input->mutex);
      if (input->loop != nullptr && input->reading) input->loop->Deliver(std::move(line));
    };
    for (;;) {
      char buffer[256];
      DWORD n = 0;
      if (!ReadFile(in, buffer, sizeof buffer, &n, nullptr) || n == 0) {
        if (!partial.empty()) deliver(std::move(partial));
        deliver(std::nullopt);
        return;
      }
      partial.append(buffer, n);
      for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
        std::string line = partial.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        partial.erase(0, end + 1);
        deliver(std::move(line));
      }
    }
  }

  static BOOL WINAPI OnControl(DWORD type) {
    Watcher* watcher = active_.load();
    if (watcher == nullptr) return FALSE;
    switch (type) {
      case CTRL_C_EVENT:
      case CTRL_BREAK_EVENT:
        watcher->loop_.Interrupt(ExitCode::Interrupted);
        return TRUE;
      case CTRL_CLOSE_EVENT:
      case CTRL_LOGOFF_EVENT:
      case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: let the loop close the port
        // and say where the device was left first. A console closed is a
        // terminal hung up; a logoff or shutdown a stop from outside.
        watcher->loop_.Interrupt(type == CTRL_CLOSE_EVENT ? ExitCode::HungUpTerminal
                                                          : ExitCode::Terminated);
        WaitForSingleObject(watcher->ended_, kCloseGraceMs);
        return TRUE;
      default:
        return FALSE;
    }
  }

  static inline std::atomic<Watcher*> active_{nullptr};

  EventLoop& loop_;
  const HANDLE ended_;
  std::shared_ptr<Input> input_ = std::make_shared<Input>();
};

EventLoop::EventLoop() : watcher_(std::make_unique<Watcher>(*this)) {}

EventLoop::~EventLoop() = default;

void EventLoop::ReadLines(std::function<void(std::optional<std::string>)> onLine) {
  onLine_ = std::move(onLine);
  watcher_->Read(true);
}

void EventLoop::StopReading() {
  onLine_ = nullptr;
  watcher_->Read(false);
}

}  // namespace cli
