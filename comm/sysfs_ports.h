#pragma once
// The serial ports of a Linux machine, as sysfs tells: the tty devices with
// a device behind them, and the consoles /proc/consoles names.

#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/port_enumeration.h"
#include "comm/serial_platform.h"

namespace comm {

// The system's ports: /sys/class/tty entries with a device behind them
// (legacy ttyS* whose uart type reads 0 have none), plus any extra paths the
// user added; the consoles are those named in `consoles`. Thread-safe: the
// hot-plug monitor lists from its own thread.
class SysfsPortEnumerator final : public PortEnumerator {
 public:
  explicit SysfsPortEnumerator(std::filesystem::path sysClassTty = "/sys/class/tty",
                               std::unique_ptr<SerialPlatform> platform = nullptr,
                               std::filesystem::path consoles = "/proc/consoles");
  bool PresentPortNames(std::vector<std::string>& names) override;
  // The platform's side-effect-free check (SerialPlatform::IsFree).
  bool OpensExclusively(const std::string& name) override;
  bool IsConsole(const std::string& name) override;
  // The holders first (comm::SearchHolders), then what a trial open says.
  PortRefusal WhyNotFree(const std::string& name) override;
  // A path to list among the present ports (a pseudo-terminal, say).
  void AddExtraPort(const std::string& path);

 private:
  const std::filesystem::path sysClassTty_;
  std::unique_ptr<SerialPlatform> platform_;
  const std::filesystem::path consoles_;
  std::mutex mutex_;
  std::vector<std::string> extras_;
};

// The device names of /proc/consoles text ("ttyS0  -W- (EC p a)  4:64"
// lists ttyS0).
std::vector<std::string> ConsoleNames(std::istream& procConsoles);

}  // namespace comm
