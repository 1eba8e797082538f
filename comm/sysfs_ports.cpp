// Linux: the present ports from sysfs, the consoles from /proc/consoles.

#include "comm/sysfs_ports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "comm/port_holders.h"
#include "comm/system_ports.h"
#include "files/input_file.h"

namespace comm {
namespace {

// Only names starting with ttyS are examined; all others are real without reading anything. The
// first line of the entry's type file must read exactly "0". If the file is missing or unreadable,
// getline fails and the port counts as real.
bool IsLegacyPlaceholder(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  if (name.rfind("ttyS", 0) != 0) return false;
  files::InputFile type(entry / "type");
  std::string value;
  return std::getline(type, value) && value == "0";
}

}  // namespace

// A null platform is replaced by the system's own. Both paths are only stored: every call reads
// them afresh, so a test can point them at a tree of its own.
SysfsPortEnumerator::SysfsPortEnumerator(std::filesystem::path sysClassTty,
                                         std::unique_ptr<SerialPlatform> platform,
                                         std::filesystem::path consoles)
    : sysClassTty_(std::move(sysClassTty)),
      platform_(platform ? std::move(platform) : MakeSystemSerialPlatform()),
      consoles_(std::move(consoles)) {}

// Returns false, leaving names untouched, only when the directory cannot be opened. Otherwise
// names is replaced by the entries in directory order, unsorted. The extras follow.
bool SysfsPortEnumerator::PresentPortNames(std::vector<std::string>& names) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(sysClassTty_, ec);
  if (ec) return false;
  names.clear();
  for (const auto& entry : entries) {
    // Virtual terminals, ptys and the console have no device behind them.
    if (!std::filesystem::exists(entry.path() / "device", ec)) continue;
    // exists() with an error code treats an unreadable entry as having no device.
    if (IsLegacyPlaceholder(entry.path())) continue;
    names.push_back(entry.path().filename().string());
  }
  // Only extras_ is shared with AddExtraPort, so the sysfs scan runs outside the lock. An extra
  // already found by the scan is not listed twice.
  std::lock_guard lock(mutex_);
  for (const std::string& extra : extras_) {
    if (std::find(names.begin(), names.end(), extra) == names.end()) names.push_back(extra);
  }
  return true;
}

bool SysfsPortEnumerator::OpensExclusively(const std::string& name) {
  return platform_->IsFree(name);
}

// The consoles file is reread on every call, so a change there shows at once. A missing or empty
// file means no port is a console.
bool SysfsPortEnumerator::IsConsole(const std::string& name) {
  files::InputFile in(consoles_);
  const std::vector<std::string> consoles = ConsoleNames(in);
  if (consoles.empty()) return false;
  // By the device the name leads to, so a link (/dev/serial0) counts too.
  std::error_code ec;
  // weakly_canonical follows links. When it fails, ec is set and only the two literal comparisons
  // below decide.
  const std::filesystem::path device = std::filesystem::weakly_canonical(PortDevicePath(name), ec);
  for (const std::string& console : consoles) {
    // For example, if /dev/serial0 links to /dev/ttyS0 and the file lists ttyS0, the name serial0
    // matches through the resolved path alone.
    if (name == console || PortDevicePath(name) == "/dev/" + console ||
        (!ec && device == "/dev/" + console)) {
      return true;
    }
  }
  return false;
}

// Holders found by the search give a busy refusal without any open. The trial open runs only when
// nobody is seen. If every check passes, the refusal is returned with neither holders nor error.
PortRefusal SysfsPortEnumerator::WhyNotFree(const std::string& name) {
  const std::string path = PortDevicePath(name);
  PortRefusal refusal;
  for (const pid_t pid : SearchHolders(path).holders) {
    // This process's own descriptors are not reported as another program holding the port.
    if (pid == getpid()) continue;
    files::InputFile in("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    std::getline(in, program);
    refusal.holders.push_back({static_cast<int>(pid), program});
  }
  if (!refusal.holders.empty()) {
    refusal.error = BusyError(path);
    return refusal;
  }
  // Nobody seen with it open: the open itself says why (the user's rights,
  // a device gone), or another user's program holds its lock or flag.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    refusal.error = DescribeOpenError(path, errno);
    return refusal;
  }
  // A failed tcgetattr means the path is no terminal. Exclusive mode set by another opener, or a
  // lock flock cannot take without waiting, reads as busy.
  termios tio{};
  int exclusive = 0;
  if (tcgetattr(fd, &tio) != 0) {
    refusal.error = DescribeOpenError(path, errno);
  } else if ((ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) ||
             flock(fd, LOCK_EX | LOCK_NB) != 0) {
    refusal.error = BusyError(path);
  }
  close(fd);  // the lock, when taken, goes with the descriptor
  return refusal;
}

// Only the first whitespace-separated field of each line is kept, so blank lines add nothing.
std::vector<std::string> ConsoleNames(std::istream& procConsoles) {
  std::vector<std::string> names;
  std::string line;
  while (std::getline(procConsoles, line)) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name) names.push_back(name);
  }
  return names;
}

// The path is stored as given, with no check that it exists; adding the same path again changes
// nothing.
void SysfsPortEnumerator::AddExtraPort(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (std::find(extras_.begin(), extras_.end(), path) == extras_.end()) extras_.push_back(path);
}

}  // namespace comm
