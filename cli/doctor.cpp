#include "cli/doctor.h"

#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/doctor_checks.h"
#include "cli/exit_codes.h"

namespace cli {
namespace {}  // namespace

const char* CheckName(CheckKind kind) {
  switch (kind) {
    case CheckKind::Present:
      return "present";
    case CheckKind::Exists:
      return "exists";
    case CheckKind::Access:
      return "access";
    case CheckKind::Free:
      return "free";
    case CheckKind::ModemManager:
      return "modem-manager";
    case CheckKind::Driver:
      return "driver";
  }
  return "?";
}

std::vector<DoctorCheck> RunDoctorChecks(SystemView& view, const std::string& port) {
  std::vector<DoctorCheck> checks;
  std::vector<SerialPortFacts> ports;
  if (!port.empty() && port != "auto") {
    ports.push_back(FindPort(view, port));
  } else {
    ports = view.Ports();
    if (ports.empty()) {
      checks.push_back(NoPortPresent());
      for (DoctorCheck& check : MachineChecks(view)) checks.push_back(std::move(check));
      return checks;
    }
  }
  for (const SerialPortFacts& facts : ports) {
    const DeviceNode node = view.Node(facts.path);
    if (!node.exists || !node.characterDevice) {
      checks.push_back(
          Fail(CheckKind::Exists, facts.path,
               node.exists ? "it is not a device file" : "it does not exist",
               "plug in the adapter, see aisfw ports for the ports present, and name one of them"));
      continue;
    }
    std::string found = "it exists";
    if (!facts.driver.empty()) found += " (driver " + facts.driver + ")";
    checks.push_back(Pass(CheckKind::Exists, facts.path, found));
    for (DoctorCheck& check : PortChecks(view, facts, node)) checks.push_back(std::move(check));
  }
  return checks;
}

int PrintDoctorReport(const std::vector<DoctorCheck>& checks, bool json, std::ostream& out) {
  int failed = 0;
  std::string port = "-";
  for (const DoctorCheck& check : checks) {
    if (!check.passed) ++failed;
    if (json) {
      nlohmann::ordered_json object = {
          {"check", CheckName(check.kind)},
          {"port",
           check.port.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(check.port)},
          {"passed", check.passed},
          {"detail", check.detail}};
      if (!check.passed) object["fix"] = check.fix;
      out << object.dump() << '\n';
      continue;
    }
    if (check.port != port) {
      port = check.port;
      out << (port.empty() ? "this machine" : port) << '\n';
    }
    out << fmt::format("  {:<5} {}\n", check.passed ? "ok" : "FAIL", check.detail);
    if (!check.passed) out << fmt::format("        fix: {}\n", check.fix);
  }
  if (!json) {
    out << (failed == 0 ? std::string("All checks passed.\n")
                        : fmt::format("{} check{} failed.\n", failed, failed == 1 ? "" : "s"));
  }
  out.flush();
  return failed == 0 ? 0 : static_cast<int>(ExitCode::NoDevice);
}

}  // namespace cli
