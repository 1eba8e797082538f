// Windows: whether the port opens now (no other program has it), and
// whether its driver runs the device.

#include "cli/doctor_checks.h"

namespace cli {
namespace {

// An empty reason from the view means the port opened; any other reason becomes the failure's
// detail as given. It is filed as Free, the same kind Linux uses for other holders, so both
// systems report it as "free".
DoctorCheck CheckOpens(SystemView& view, const SerialPortFacts& port) {
  const std::string why = view.WhyNotAvailable(port.path);
  if (why.empty()) return Pass(CheckKind::Free, port.path, "it opens, and no other program has it");
  return Fail(CheckKind::Free, port.path, why,
              "close the program that has it open (a terminal program, the maker's tool, "
              "another aisfw); if none has, plug the adapter in again");
}

// An empty problem passes, naming the driver when the port's facts carry one.
DoctorCheck CheckDriver(SystemView& view, const SerialPortFacts& port) {
  const std::string problem = view.DriverProblem(port);
  if (problem.empty()) {
    return Pass(CheckKind::Driver, port.path,
                port.driver.empty() ? std::string("its driver runs it")
                                    : "its driver " + port.driver + " runs it");
  }
  return Fail(CheckKind::Driver, port.path, problem,
              "update or reinstall the adapter's driver: Device Manager, Ports (COM & LPT), the "
              "port, Update driver");
}

}  // namespace

const char* const kDoctorSummary =
    "Check what an upgrade needs, each with its fix: the port exists, it opens (no other "
    "program has it), its driver runs it";

// named and the device node are not used here: every existing port gets both checks.
std::vector<DoctorCheck> PortChecks(SystemView& view, const SerialPortFacts& port,
                                    const DeviceNode&, bool /*named*/) {
  return {CheckOpens(view, port), CheckDriver(view, port)};
}

DoctorCheck NoPortPresent() {
  return Fail(CheckKind::Present, {}, "no serial port is present",
              "plug in the adapter; Device Manager lists it under Ports (COM & LPT), and aisfw "
              "ports shows it");
}

// With no port present, no machine checks follow the Present failure; only doctor.cpp's adapter
// checks come after it.
std::vector<DoctorCheck> MachineChecks(SystemView&) { return {}; }

}  // namespace cli
