// aisfw ports / aisfw doctor: the machine's serial ports, and the checks
// before an upgrade.

#include <fmt/core.h>

#include <iostream>
#include <memory>
#include <string>

#include "cli/command_help.h"
#include "cli/commands.h"
#include "cli/doctor.h"
#include "cli/doctor_checks.h"
#include "cli/json_line.h"
#include "cli/platform.h"
#include "cli/ports_report.h"
#include "text/display_text.h"

namespace cli {
namespace {

// "minicom (pid 4242), gpsd (pid 4343)"
std::string HolderNames(const PortHolders& holders) {
  std::string names;
  for (const PortHolder& holder : holders.programs) {
    // The separator goes before every name but the first, so one holder gives "minicom (pid 4242)"
    // and none gives an empty string, which callers read as no holder.
    names += fmt::format("{}{} (pid {})", names.empty() ? "" : ", ", holder.program, holder.pid);
  }
  return names;
}

// Adapters that are plugged in but have no port: what they are and what to
// install, after the ports.
void PrintAdaptersWithoutDriver(const std::vector<AdapterWithoutDriver>& adapters, bool json,
                                std::ostream& out) {
  // Each adapter becomes either one JSON object or a block of indented text lines, by the json
  // flag, on the same stream as the ports before it.
  for (const AdapterWithoutDriver& adapter : adapters) {
    if (json) {
      // "missing_driver": true tells these objects apart from the port objects on the same stream,
      // which carry no such key.
      WriteJsonLine(out, {{"missing_driver", true},
                          {"chip", adapter.chip},
                          {"install", adapter.install},
                          {"vendor_id", adapter.vendorId},
                          {"product_id", adapter.productId},
                          {"product", OrNull(adapter.description)},
                          {"serial", OrNull(adapter.serial)},
                          {"problem", OrNull(adapter.problem)}});
      continue;
    }
    // The usb line: vendor and product ids joined by a colon, then the description and the serial
    // number when known.
    std::string usb = fmt::format("{}:{}", adapter.vendorId, adapter.productId);
    if (!adapter.description.empty()) usb += " " + adapter.description;
    if (!adapter.serial.empty()) usb += ", serial number " + adapter.serial;
    out << text::DisplayText(fmt::format("{} USB serial adapter without a driver: no port until "
                                         "it is installed",
                                         adapter.chip))
        << '\n';
    out << "  usb      " << text::DisplayText(usb) << '\n';
    if (!adapter.problem.empty())
      out << "  problem  " << text::DisplayText(adapter.problem) << '\n';
    out << "  install  " << text::DisplayText(adapter.install) << '\n';
  }
}

}  // namespace

// For each port, asks the view why it does not open now and which programs hold it, then writes
// one JSON object or one text block; the adapters without a driver follow in the same format.
void PrintPorts(SystemView& view, bool json, bool verbose, std::ostream& out) {
  const std::vector<SerialPortFacts> ports = view.Ports();
  for (const SerialPortFacts& port : ports) {
    const std::string why = view.WhyNotAvailable(port.path);
    // A program may have it open without a lock; the port then opens, but
    // the two would read each other's bytes.
    const PortHolders holders = view.Holders(port.path);
    const std::string heldBy = HolderNames(holders);
    if (json) {
      // "available" is true exactly when the view gave no reason; name, path and console are
      // written as they are, the rest through OrNull.
      Json object = {{"name", port.name},
                     {"path", port.path},
                     {"available", why.empty()},
                     {"reason", OrNull(why)},
                     {"console", port.console},
                     {"held_by", OrNull(heldBy)},
                     {"by_id", OrNull(port.byId)},
                     {"driver", OrNull(port.driver)},
                     {"vendor_id", OrNull(port.vendorId)},
                     {"product_id", OrNull(port.productId)},
                     {"manufacturer", OrNull(port.manufacturer)},
                     {"product", OrNull(port.product)},
                     {"serial", OrNull(port.serial)}};
      // Only with --verbose: the holders' pids as a bare array, and whether every process could be
      // checked.
      if (verbose) {
        Json pids = Json::array();
        for (const PortHolder& holder : holders.programs) pids.push_back(holder.pid);
        object["holder_pids"] = pids;
        object["holders_complete"] = holders.complete;
      }
      WriteJsonLine(out, object);
      continue;
    }
    // The state is built in order: the reason if the port does not open, else "opens, but is in
    // use by ..." when a holder was found, then the console note before either. Example: a port
    // that opens while minicom holds it gives "opens, but is in use by minicom (pid 4242)".
    std::string state = why.empty() ? "available" : "not available: " + why;
    if (why.empty() && !heldBy.empty()) state = "opens, but is in use by " + heldBy;
    if (port.console) state = "the system's console (the automatic scan skips it); " + state;
    out << text::DisplayText(fmt::format("{}  {}", port.path, state)) << '\n';
    if (!port.byId.empty()) out << "  by-id    " << text::DisplayText(port.byId) << '\n';
    if (!port.driver.empty()) out << "  driver   " << text::DisplayText(port.driver) << '\n';
    // The usb line appears only for a port with a vendor id; manufacturer and product follow when
    // known.
    if (!port.vendorId.empty()) {
      std::string usb = fmt::format("{}:{}", port.vendorId, port.productId);
      for (const std::string* text : {&port.manufacturer, &port.product}) {
        if (!text->empty()) usb += " " + *text;
      }
      if (!port.serial.empty()) usb += ", serial number " + port.serial;
      out << "  usb      " << text::DisplayText(usb) << '\n';
    }
    if (verbose) {
      out << "  holders  " << text::DisplayText(heldBy.empty() ? std::string("none found") : heldBy)
          << (holders.complete ? "" : " (other users' processes could not be checked)") << '\n';
    }
  }
  // With --json and no port, nothing is written for ports, so the output may be empty; the text
  // output says so plainly.
  if (ports.empty() && !json) out << "No serial port is present.\n";
  PrintAdaptersWithoutDriver(view.AdaptersWithoutDriver(), json, out);
  out.flush();
}

void AddPortsCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("ports", kPortsSummary);
  struct Options {
    bool json = false;
    bool verbose = false;
  };
  // The options live in a shared_ptr that the callback captures, so the fields CLI11 writes to
  // outlive this function.
  auto opt = std::make_shared<Options>();
  cmd->add_flag("--json", opt->json, "One JSON object per port");
  cmd->add_flag("-v,--verbose", opt->verbose,
                "Also who has each port open, and whether every process could be checked");
  SetExitCodes(cmd, {{0, "the ports were listed (none included)"}, {1, "usage error"}});
  cmd->callback([opt, &exitCode] {
    const std::unique_ptr<SystemView> view = MakeSystemView();
    PrintPorts(*view, opt->json, opt->verbose, std::cout);
    // Always 0 once the callback runs, even when no port is present.
    exitCode = 0;
  });
}

void AddDoctorCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("doctor", kDoctorSummary);
  struct Options {
    std::string port;
    bool json = false;
    bool verbose = false;
  };
  auto opt = std::make_shared<Options>();
  // An absent --port leaves the string empty, and RunDoctorChecks is given it as it is.
  cmd->add_option("-p,--port", opt->port,
                  fmt::format("The port to check ({}); every present port when absent", kPortNames))
      ->type_name("PORT");
  cmd->add_flag("--json", opt->json, "One JSON object per check");
  cmd->add_flag("-v,--verbose", opt->verbose, "Also what each check looked at");
  SetExitCodes(cmd, {{0, "no check failed (a check that could not look everywhere warns)"},
                     {1, "usage error"},
                     {2, "a check failed: its fix is printed under it"}});
  cmd->callback([opt, &exitCode] {
    const std::unique_ptr<SystemView> view = MakeSystemView();
    // The exit code is whatever PrintDoctorReport returns once the report is written to standard
    // output.
    exitCode =
        PrintDoctorReport(RunDoctorChecks(*view, opt->port), opt->json, opt->verbose, std::cout);
  });
}

}  // namespace cli
