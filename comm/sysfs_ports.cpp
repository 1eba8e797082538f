// Linux: the present ports from sysfs, the consoles from /proc/consoles.

#include "comm/sysfs_ports.h"

#include <algorithm>
#include <sstream>

#include "comm/system_ports.h"
#include "files/input_file.h"

namespace comm {
namespace {

bool IsLegacyPlaceholder(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  if (name.rfind("ttyS", 0) != 0) return false;
  files::InputFile type(entry / "type");
  std::string value;
  return std::getline(type, value) && value == "0";
}

}  // namespace

SysfsPortEnumerator::SysfsPortEnumerator(std::filesystem::path sysClassTty,
                                         std::unique_ptr<SerialPlatform> platform,
                                         std::filesystem::path consoles)
    : sysClassTty_(std::move(sysClassTty)),
      platform_(platform ? std::move(platform) : MakeSystemSerialPlatform()),
      consoles_(std::move(consoles)) {}

bool SysfsPortEnumerator::PresentPortNames(std::vector<std::string>& names) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(sysClassTty_, ec);
  if (ec) return false;
  names.clear();
  for (const auto& entry : entries) {
    // Virtual terminals, ptys and the console have no device behind them.
    if (!std::filesystem::exists(entry.path() / "device", ec)) continue;
    if (IsLegacyPlaceholder(entry.path())) continue;
    names.push_back(entry.path().filename().string());
  }
  std::lock_guard lock(mutex_);
  for (const std::string& extra : extras_) {
    if (std::find(names.begin(), names.end(), extra) == names.end()) names.push_back(extra);
  }
  return true;
}

bool SysfsPortEnumerator::OpensExclusively(const std::string& name) {
  return platform_->IsFree(name);
}

bool SysfsPortEnumerator::IsConsole(const std::string& name) {
  files::InputFile in(consoles_);
  const std::vector<std::string> consoles = ConsoleNames(in);
  if (consoles.empty()) return false;
  // By the device the name leads to, so a link (/dev/serial0) counts too.
  std::error_code ec;
  const std::filesystem::path device = std::filesystem::weakly_canonical(PortDevicePath(name), ec);
  for (const std::string& console : consoles) {
    if (name == console || PortDevicePath(name) == "/dev/" + console ||
        (!ec && device == "/dev/" + console)) {
      return true;
    }
  }
  return false;
}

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

void SysfsPortEnumerator::AddExtraPort(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (std::find(extras_.begin(), extras_.end(), path) == extras_.end()) extras_.push_back(path);
}

}  // namespace comm
