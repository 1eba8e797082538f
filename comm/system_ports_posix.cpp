// POSIX: ports are tty devices under /dev, found through sysfs.

#include "comm/sysfs_ports.h"
#include "comm/system_ports.h"

namespace comm {

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
  return std::make_unique<SysfsPortEnumerator>();
}

// For a root of /tmp/t the enumerator reads /tmp/t/sys/class/tty and /tmp/t/proc/consoles. Trial
// opens still use the system platform.
std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator(const std::filesystem::path& root) {
  return std::make_unique<SysfsPortEnumerator>(root / "sys/class/tty", nullptr,
                                               root / "proc/consoles");
}

std::string PortListName(const std::string& typed) { return typed; }

// ttyUSB0 becomes /dev/ttyUSB0, while /dev/pts/3 stays as it is.
std::string PortDevicePath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  return "/dev/" + name;
}

std::string PortDisplayName(const std::string& name) { return PortDevicePath(name); }

}  // namespace comm
