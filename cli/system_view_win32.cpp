// Windows: the machine's facts from SetupAPI (the Ports class) and trial
// opens of the ports. There are no device files, groups or ModemManager,
// and Windows does not say which program holds a port.

#include <windows.h>

#include <algorithm>
#include <utility>

#include "cli/system_view.h"
#include "comm/com_port_names.h"
#include "comm/port_enumeration.h"
#include "comm/serial_platform.h"
#include "comm/setupapi_ports.h"
#include "comm/system_ports.h"

namespace cli {
namespace {

SerialPortFacts Facts(const comm::PortDevice& device) {
  SerialPortFacts facts;
  facts.name = device.name;
  facts.path = device.name;
  facts.driver = device.service;
  comm::UsbIds ids = comm::UsbIdsIn(device.hardwareId);
  if (ids.vendorId.empty()) ids = comm::UsbIdsIn(device.instanceId);
  facts.vendorId = ids.vendorId;
  facts.productId = ids.productId;
  facts.manufacturer = device.manufacturer;
  facts.product = device.description.empty() ? device.friendlyName : device.description;
  facts.serial = comm::UsbSerialNumberIn(device.instanceId);
  return facts;
}

class WindowsSystemView final : public SystemView {
 public:
  std::vector<SerialPortFacts> Ports() override {
    std::vector<SerialPortFacts> ports;
    std::vector<comm::PortDevice> devices;
    comm::ListPortDevices(devices);
    problems_.clear();
    for (const comm::PortDevice& device : devices) {
      ports.push_back(Facts(device));
      if (!device.problem.empty()) problems_.emplace_back(device.name, device.problem);
    }
    if (ports.empty()) {
      // The registry's list, where SetupAPI has none: names only.
      std::vector<std::string> names;
      comm::ListSerialCommNames(names);
      for (const std::string& name : names) {
        SerialPortFacts bare;
        bare.name = bare.path = name;
        ports.push_back(bare);
      }
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPortFacts& a, const SerialPortFacts& b) {
      return comm::PortNameLess(a.name, b.name);
    });
    return ports;
  }

  // A trial open, closed at once; it changes no setting of the port.
  std::string WhyNotAvailable(const std::string& path) override {
    comm::PortError error;
    return platform_->Open(path, error) != nullptr ? std::string() : error.Message;
  }

  DeviceNode Node(const std::string& path) override {
    DeviceNode node;
    // A COM port exists when it is listed, or when opening it says other
    // than that it is missing.
    for (const SerialPortFacts& port : Ports()) node.exists |= port.path == path;
    if (!node.exists) {
      comm::PortError error;
      node.exists = platform_->Open(path, error) != nullptr ||
                    error.Kind != comm::PortErrorKind::NoSuchDevice;
    }
    node.characterDevice = node.exists;
    return node;
  }

  UserFacts User() override {
    UserFacts user;
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size)) {
      const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
      if (n > 1) {
        user.name.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, name, -1, user.name.data(), n, nullptr, nullptr);
        user.name.pop_back();
      }
    }
    return user;
  }

  PortHolders Holders(const std::string&) override { return {}; }
  bool ModemManagerRunning() override { return false; }
  bool ModemManagerIgnores(const SerialPortFacts&) override { return true; }

  std::vector<AdapterWithoutDriver> AdaptersWithoutDriver() override {
    std::vector<comm::DriverlessDevice> devices;
    comm::ListDriverlessAdapters(devices);
    std::vector<AdapterWithoutDriver> adapters;
    for (const comm::DriverlessDevice& device : devices) {
      adapters.push_back({std::string(device.adapter.chip), std::string(device.adapter.driver),
                          device.ids.vendorId, device.ids.productId, device.description,
                          comm::UsbSerialNumberIn(device.instanceId), device.problem});
    }
    return adapters;
  }

  std::string DriverProblem(const SerialPortFacts& port) override {
    if (problems_.empty()) Ports();
    for (const auto& [name, problem] : problems_) {
      if (name == port.name) return problem;
    }
    return {};
  }

 private:
  // The problems the last listing found, by port name.
  std::vector<std::pair<std::string, std::string>> problems_;
  std::unique_ptr<comm::SerialPlatform> platform_ = comm::MakeSystemSerialPlatform();
};

}  // namespace

std::unique_ptr<SystemView> MakeSystemView() { return std::make_unique<WindowsSystemView>(); }

}  // namespace cli
