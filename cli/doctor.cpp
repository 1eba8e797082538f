/*
 * Runs the portable part of `aisfw doctor` and prints its report. RunDoctorChecks picks the ports
 * to look at, which is either the named one or every present port. It checks that each is a
 * character device, hands the existing ones to the system-specific PortChecks, and ends with
 * adapters that have no driver. With no port present, it reports that, then the machine checks and
 * the adapters. PrintDoctorReport counts failures and warnings, writes JSON lines or a text report
 * grouped by port, and derives the exit code from the failures.
 */
#include "cli/doctor.h"

#include <fmt/core.h>

#include "cli/doctor_checks.h"
#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "text/display_text.h"

namespace cli {

// These names are the "check" field of the JSON output; a value outside the enumeration gives "?".
const char* CheckName(CheckKind kind) {
  switch (kind) {
    case CheckKind::Present:
      return "present";
    case CheckKind::Exists:
      return "exists";
    case CheckKind::Console:
      return "console";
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

const char* StatusName(CheckStatus status) {
  switch (status) {
    case CheckStatus::Pass:
      return "pass";
    case CheckStatus::Warn:
      return "warn";
    case CheckStatus::Fail:
      return "fail";
  }
  return "?";
}

namespace {

// Adapters plugged in without a driver: the reason for a port that is not
// there (a failure), or a warning beside ports that are.
void AddAdapterChecks(SystemView& view, bool portMissing, std::vector<DoctorCheck>& checks) {
  // Each adapter gives one check with an empty port, so the text report lists it under "this
  // machine".
  for (const AdapterWithoutDriver& adapter : view.AdaptersWithoutDriver()) {
    std::string detail = fmt::format(
        "a {} USB serial adapter ({}:{}) is plugged in but has no port: its driver "
        "is missing",
        adapter.chip, adapter.vendorId, adapter.productId);
    if (!adapter.problem.empty()) detail += " (" + adapter.problem + ")";
    std::string fix = "install " + adapter.install + "; the adapter then gets its port";
    // It is a failure only when a port was missing or none was present, since the missing driver
    // then explains it; beside working ports it is only a warning.
    checks.push_back(portMissing ? Fail(CheckKind::Driver, {}, std::move(detail), std::move(fix))
                                 : Warn(CheckKind::Driver, {}, std::move(detail), std::move(fix)));
  }
}

}  // namespace

std::vector<DoctorCheck> RunDoctorChecks(SystemView& view, const std::string& port) {
  std::vector<DoctorCheck> checks;
  std::vector<SerialPortFacts> ports;
  // A name other than "auto" is looked up and checked alone, with no survey. An empty name and
  // "auto" both survey every port.
  if (!port.empty() && port != "auto") {
    ports.push_back(FindPort(view, port));
  } else {
    ports = view.Ports();
    // An empty survey returns early: there are no ports to check, and the adapter checks are made
    // as failures.
    if (ports.empty()) {
      checks.push_back(NoPortPresent());
      for (DoctorCheck& check : MachineChecks(view)) checks.push_back(std::move(check));
      AddAdapterChecks(view, true, checks);
      return checks;
    }
  }
  bool portMissing = false;
  // True only in the named branch above, which always yields exactly one port. PortChecks uses it
  // to decide whether a console port fails or only warns.
  const bool named = ports.size() == 1 && !port.empty() && port != "auto";
  for (const SerialPortFacts& facts : ports) {
    const DeviceNode node = view.Node(facts.path);
    // A path that is missing or is not a character device fails Exists and skips that port's other
    // checks. It also sets portMissing, so the driver checks below fail instead of warning.
    if (!node.exists || !node.characterDevice) {
      portMissing = true;
      checks.push_back(
          Fail(CheckKind::Exists, facts.path,
               node.exists ? "it is not a device file" : "it does not exist",
               "plug in the adapter, see aisfw ports for the ports present, and name one of them"));
      continue;
    }
    std::string found = "it exists";
    if (!facts.driver.empty()) found += " (driver " + facts.driver + ")";
    checks.push_back(Pass(CheckKind::Exists, facts.path, found));
    for (DoctorCheck& check : PortChecks(view, facts, node, named)) {
      checks.push_back(std::move(check));
    }
  }
  AddAdapterChecks(view, portMissing, checks);
  return checks;
}

int PrintDoctorReport(const std::vector<DoctorCheck>& checks, bool json, bool verbose,
                      std::ostream& out) {
  int failed = 0;
  int warned = 0;
  // Starts as "-" so the first check always prints a heading, an empty port included. A new
  // heading appears each time the port changes, so grouping follows the order the checks arrive
  // in.
  std::string port = "-";
  for (const DoctorCheck& check : checks) {
    if (check.status == CheckStatus::Fail) ++failed;
    if (check.status == CheckStatus::Warn) ++warned;
    if (json) {
      Json object = {{"check", CheckName(check.kind)},
                     {"port", check.port.empty() ? Json() : Json(check.port)},
                     {"status", StatusName(check.status)},
                     {"passed", check.status == CheckStatus::Pass},
                     {"detail", check.detail}};
      // Passed checks carry no fix, so the JSON object has a "fix" key only for warnings and
      // failures.
      if (check.status != CheckStatus::Pass) object["fix"] = check.fix;
      if (verbose && !check.facts.empty()) object["facts"] = check.facts;
      WriteJsonLine(out, object);
      continue;
    }
    if (check.port != port) {
      port = check.port;
      out << (port.empty() ? std::string("this machine") : text::DisplayText(port)) << '\n';
    }
    const char* label = check.status == CheckStatus::Pass   ? "ok"
                        : check.status == CheckStatus::Warn ? "WARN"
                                                            : "FAIL";
    out << fmt::format("  {:<5} {}\n", label, text::DisplayText(check.detail));
    if (check.status != CheckStatus::Pass) {
      out << fmt::format("        fix: {}\n", text::DisplayText(check.fix));
    }
    if (verbose && !check.facts.empty()) {
      out << fmt::format("        looked at: {}\n", text::DisplayText(check.facts));
    }
  }
  if (!json) {
    // For example, 2 failures and 1 warning give "2 checks failed, 1 warning."; 0 failures and 3
    // warnings give "No check failed, but 3 warnings: see WARN above."
    const std::string warnings =
        warned == 0 ? std::string() : fmt::format("{} warning{}", warned, warned == 1 ? "" : "s");
    if (failed == 0 && warned == 0) {
      out << "All checks passed.\n";
    } else if (failed == 0) {
      out << "No check failed, but " << warnings << ": see WARN above.\n";
    } else {
      out << fmt::format("{} check{} failed{}.\n", failed, failed == 1 ? "" : "s",
                         warned == 0 ? std::string() : ", " + warnings);
    }
  }
  out.flush();
  // Warnings alone leave the exit code at 0; one or more failures give ExitCode::NoDevice.
  return failed == 0 ? 0 : static_cast<int>(ExitCode::NoDevice);
}

}  // namespace cli
