#pragma once
// What `aisfw ports` and `aisfw doctor` know of the machine: its serial
// ports with what the system says of them (sysfs on Linux, SetupAPI on
// Windows), the device files, the user's groups, the programs that hold a
// port, and ModemManager. An interface, so tests give their own machine
// instead of this one's.

#include <memory>
#include <string>
#include <vector>

namespace cli {

struct SerialPortFacts {
  std::string name;  // ttyUSB0; COM3 on Windows
  std::string path;  // /dev/ttyUSB0; COM3 on Windows
  std::string byId;  // /dev/serial/by-id/usb-..., empty when there is none
  std::string driver;
  std::string vendorId;  // USB, four hex digits; empty for other buses
  std::string productId;
  std::string manufacturer;
  std::string product;
  std::string serial;
  // A console of the system (/proc/consoles): kernel messages and perhaps a
  // login use it, and the automatic scan leaves it alone.
  bool console = false;
};

struct DeviceNode {
  bool exists = false;
  bool characterDevice = false;
  unsigned mode = 0;  // permission bits
  std::string owner;
  std::string group;
};

struct UserFacts {
  std::string name;
  bool root = false;
  std::vector<std::string> sessionGroups;  // the groups this process runs with
  std::vector<std::string> listedGroups;   // the groups the group database gives the user
};

struct PortHolder {
  int pid = 0;
  std::string program;  // as the system names it: any bytes
};

struct PortHolders {
  std::vector<PortHolder> programs;
  // False when other users' processes could not be looked at: one of them
  // may hold the port unseen.
  bool complete = true;
};

// A USB serial adapter that is plugged in but has no port, because the
// driver its chip needs is missing (Windows: Device Manager's Other
// devices); what to install comes from comm/usb_serial_adapters.h.
struct AdapterWithoutDriver {
  std::string chip;     // WCH CH340
  std::string install;  // the driver to install
  std::string vendorId;
  std::string productId;
  std::string description;  // as the device names itself
  std::string serial;
  std::string problem;  // what Device Manager says, when it says
};

class SystemView {
 public:
  virtual ~SystemView() = default;
  // The present ports, sorted as the port list sorts them.
  virtual std::vector<SerialPortFacts> Ports() = 0;
  // Empty when `path` opens exclusively now; why not otherwise.
  virtual std::string WhyNotAvailable(const std::string& path) = 0;
  virtual DeviceNode Node(const std::string& path) = 0;
  virtual UserFacts User() = 0;
  // Other programs that hold `path` (comm::SearchHolders on Linux).
  virtual PortHolders Holders(const std::string& path) = 0;
  virtual bool ModemManagerRunning() = 0;
  // ModemManager is told to leave this port alone (ID_MM_DEVICE_IGNORE).
  virtual bool ModemManagerIgnores(const SerialPortFacts& port) = 0;
  // What is wrong with the port's driver, as the system says (Windows);
  // empty when it runs the device or the system does not say.
  virtual std::string DriverProblem(const SerialPortFacts& /*port*/) { return {}; }
  // Plugged-in serial adapters that have no port for want of a driver
  // (Windows; Linux carries the drivers of every chip known).
  virtual std::vector<AdapterWithoutDriver> AdaptersWithoutDriver() { return {}; }
};

// This machine: LinuxSystemView (system_view_posix.h) on Linux, the
// SetupAPI view on Windows.
std::unique_ptr<SystemView> MakeSystemView();

// The facts of the port named `name` or at `path`, as Ports() lists it, or
// the bare name and path when it is not listed (a pseudo-terminal).
SerialPortFacts FindPort(SystemView& view, const std::string& nameOrPath);

}  // namespace cli
