#pragma once
// The main thread of the serial commands. The port's event thread, Ctrl-C
// and the lines typed at standard input all arrive as tasks in one
// comm::LoopDispatcher; the loop runs them, fires the wizard's timers when
// they fall due against the steady clock, and in between sleeps on the
// dispatcher until the next task or the next timer, never polling.
//
// Ctrl-C and standard input are the system's business, watched by one
// source file per system: on POSIX SIGINT, SIGTERM and SIGHUP are blocked
// for the whole process while the loop exists (so every thread created
// afterwards inherits that) and read from a signalfd by a watcher thread,
// which also reads standard input when asked to (event_loop_posix.cpp); on
// Windows a console control handler takes Ctrl-C, Ctrl-Break and the
// console's close, and a thread of its own reads standard input
// (event_loop_win32.cpp). Each stops a run the same way, as Ctrl-C does: a
// terminal that hangs up, or a service manager's SIGTERM, leaves the port
// closed and says where the device was left. A signal the process was
// started with ignored (nohup ignores SIGHUP) stays ignored.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_codes.h"
#include "cli/wizard_timers.h"
#include "comm/main_thread.h"

namespace cli {

class EventLoop {
 public:
  // Create it before any other thread of the process.
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  comm::LoopDispatcher& Dispatcher() { return dispatcher_; }

  // The wizard's timers: start (with a fresh interval from now) or stop.
  void SetTimer(upgrade::TimerId timer, bool enabled);

  // Runs until `stop()` holds, checked after every task and every timer:
  // each timer that falls due goes to `fire`, posted tasks run in order.
  void Run(const std::function<void(upgrade::TimerId)>& fire, const std::function<bool()>& stop);
  // The same without timers, for at most `limit`.
  void RunFor(std::chrono::milliseconds limit, const std::function<bool()>& stop);

  // Ctrl-C has arrived, or another stop of the same kind: SIGINT, SIGTERM
  // or SIGHUP on POSIX; Ctrl-C, Ctrl-Break, the console's close, the
  // user's logoff or the shutdown on Windows.
  bool Interrupted() const { return stopCode_.load() != 0; }
  // The exit code for the first of them to arrive: Interrupted for Ctrl-C,
  // HungUpTerminal for a terminal gone, Terminated for a stop from outside
  // (0 before any).
  int InterruptExitCode() const { return stopCode_.load(); }

  // Reads standard input line by line: each line (without its end) goes to
  // `onLine` on the main thread; the end of the input as nullopt, after
  // which reading stops. Reading also stops at StopReading.
  void ReadLines(std::function<void(std::optional<std::string>)> onLine);
  void StopReading();

 private:
  // The system's side: Ctrl-C and standard input.
  class Watcher;

  // From the watcher's thread: hands a line (nullopt: the end of the
  // input) to the main thread, and wakes it for a stop with exit code
  // `code` (the first stop's code is kept).
  void Deliver(std::optional<std::string> line);
  void Interrupt(ExitCode code);

  comm::LoopDispatcher dispatcher_;
  WizardTimers timers_;
  std::atomic<int> stopCode_{0};
  // Set and read on the main thread only; the watcher posts through it.
  std::function<void(std::optional<std::string>)> onLine_;
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace cli
