// POSIX: SIGINT, SIGTERM and SIGHUP blocked for the whole process and read
// from a signalfd, standard input read when asked, both by one watcher
// thread that sleeps in poll() with an eventfd to wake it.

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "cli/event_loop.h"

namespace cli {

// A run stopped by a signal exits as a shell reports it: 128 + its number.
static_assert(static_cast<int>(ExitCode::HungUpTerminal) == 128 + SIGHUP);
// These checks fail the build wherever the system's numbers differ from the exit codes, so
// ExitCodeOfSignal's rule of 128 plus the signal number returns the code that belongs to each
// signal that signalfd reports.
static_assert(static_cast<int>(ExitCode::Interrupted) == 128 + SIGINT);
static_assert(static_cast<int>(ExitCode::Terminated) == 128 + SIGTERM);

class EventLoop::Watcher {
 public:
  explicit Watcher(EventLoop& loop) : loop_(loop) {
    sigset_t signals;
    sigemptyset(&signals);
    // A signal that is already SIG_IGN when the process starts is left out of the set, so it stays
    // ignored and is never read from the signalfd and turned into a stop.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current {};
      if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
      sigaddset(&signals, number);
    }
    // Blocking keeps each signal's default action from running, so it stays pending and is read
    // from signalFd_ instead. pthread_sigmask changes only the calling thread, so threads created
    // later inherit the block. previousMask_ keeps the old mask for the destructor.
    pthread_sigmask(SIG_BLOCK, &signals, &previousMask_);
    // Non-blocking, so the drain loop in Watch ends with a failed read once no signal is pending.
    signalFd_ = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signalFd_ < 0 || wakeFd_ < 0) throw std::runtime_error("cannot watch for Ctrl-C");
    thread_ = std::thread([this] { Watch(); });
  }

  // The order matters: stopping_ is set before the wake so the thread leaves its loop, and the
  // thread is joined before the descriptors close so it never polls a closed descriptor. The mask
  // is restored last.
  ~Watcher() {
    stopping_ = true;
    Wake();
    thread_.join();
    close(signalFd_);
    close(wakeFd_);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }

  void Read(bool on) {
    reading_ = on;
    Wake();
  }

 private:
  // This adds to the eventfd counter, which only has to be non-zero for poll to return; the result
  // is ignored.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
  }

  void Watch() {
    std::string partial;
    while (!stopping_) {
      pollfd fds[3] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      // Standard input is the last entry, so passing a count of 2 leaves it out of the poll while
      // reading_ is off.
      const nfds_t count = reading_ ? 3 : 2;
      if (poll(fds, count, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents & POLLIN) {
        signalfd_siginfo info{};
        // This drains every pending signal. Interrupt keeps only the first stop's code, so a later
        // signal does not change the exit code.
        while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
          loop_.Interrupt(ExitCodeOfSignal(static_cast<int>(info.ssi_signo)));
        }
      }
      if (fds[1].revents & POLLIN) {
        std::uint64_t value = 0;
        // Reading the eventfd resets its counter to zero; otherwise poll would keep returning at
        // once.
        [[maybe_unused]] const ssize_t n = read(wakeFd_, &value, sizeof value);
      }
      if (count == 3 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error: any text left without a line end goes out as a last line,
        // then nullopt. reading_ is cleared so standard input is not polled again.
        if (n <= 0) {
          if (n < 0 && errno == EINTR) continue;
          reading_ = false;
          if (!partial.empty()) loop_.Deliver(std::move(partial));
          partial.clear();
          loop_.Deliver(std::nullopt);
          continue;
        }
        partial.append(buffer, static_cast<std::size_t>(n));
        // For "ab\r\ncd" this delivers "ab" and keeps "cd" until its line end or the end of the
        // input arrives.
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
          std::string line = partial.substr(0, end);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          partial.erase(0, end + 1);
          loop_.Deliver(std::move(line));
        }
      }
    }
  }

  EventLoop& loop_;
  sigset_t previousMask_{};
  int signalFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> reading_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

EventLoop::EventLoop() : watcher_(std::make_unique<Watcher>(*this)) {}

EventLoop::~EventLoop() = default;

// onLine_ is set before reading starts, so the main-thread task that Deliver posts finds the
// callback.
void EventLoop::ReadLines(std::function<void(std::optional<std::string>)> onLine) {
  onLine_ = std::move(onLine);
  watcher_->Read(true);
}

// Tasks already posted still run, but Deliver's task finds onLine_ empty and drops the line.
void EventLoop::StopReading() {
  onLine_ = nullptr;
  watcher_->Read(false);
}

}  // namespace cli
