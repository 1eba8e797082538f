#pragma once
// Linux: the machine's facts from sysfs, /dev, /proc and the user and group
// databases.

#include <filesystem>

#include "cli/system_view.h"

namespace cli {

// This machine. Ports are read under `root` (sys/class/tty,
// dev/serial/by-id, proc/consoles), so a test can point it at a tree of its own; the rest
// asks the running system.
class LinuxSystemView final : public SystemView {
 public:
  explicit LinuxSystemView(std::filesystem::path root = "/");
  std::vector<SerialPortFacts> Ports() override;
  std::string WhyNotAvailable(const std::string& path) override;
  DeviceNode Node(const std::string& path) override;
  UserFacts User() override;
  PortHolders Holders(const std::string& path) override;
  bool ModemManagerRunning() override;
  bool ModemManagerIgnores(const SerialPortFacts& port) override;

 private:
  std::filesystem::path root_;
};

}  // namespace cli
