// Windows: ports are COM ports, found through SetupAPI (setupapi_ports.cpp)
// and opened as \\.\COMn.

#include "comm/com_port_names.h"
#include "comm/serial_platform.h"
#include "comm/setupapi_ports.h"
#include "comm/system_ports.h"

namespace comm {
namespace {

class WindowsPortEnumerator final : public PortEnumerator {
 public:
  bool PresentPortNames(std::vector<std::string>& names) override {
    return ListPresentPortNames(names);
  }
  // The trial open of an exclusive CreateFile, closed at once.
  bool OpensExclusively(const std::string& name) override { return platform_->IsFree(name); }

 private:
  std::unique_ptr<SerialPlatform> platform_ = MakeSystemSerialPlatform();
};

}  // namespace

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
  return std::make_unique<WindowsPortEnumerator>();
}

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator(const std::filesystem::path& /*root*/) {
  return std::make_unique<WindowsPortEnumerator>();
}

std::string PortListName(const std::string& typed) { return ComPortListName(typed); }

std::string PortDevicePath(const std::string& name) { return ComPortDevicePath(name); }

std::string PortDisplayName(const std::string& name) { return ComPortListName(name); }

}  // namespace comm
