// aisfw doctor on Windows, on a machine the test makes up: a port is
// present and exists, it opens (no other program has it), and its driver
// runs it; each failure with its fix.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/doctor.h"
#include "cli/ports_report.h"

namespace {

using cli::CheckKind;
using cli::CheckStatus;
using cli::DoctorCheck;
using cli::SerialPortFacts;

// A USB adapter whose name and path are both the COM name, with the FTDI driver and ids but no
// by-id, manufacturer, product or serial.
SerialPortFacts Adapter(const std::string& name) {
  SerialPortFacts port;
  port.name = port.path = name;
  port.driver = "FTDIBUS";
  port.vendorId = "0403";
  port.productId = "6001";
  return port;
}

// No groups, holders or ModemManager to check here, so those queries return empty or passing
// answers; a test changes only the port list, busy reasons, driver problems and adapters without a
// driver.
class FakeMachine final : public cli::SystemView {
 public:
  std::vector<SerialPortFacts> ports = {Adapter("COM3")};
  std::map<std::string, std::string> busy;      // port -> why it does not open
  std::map<std::string, std::string> problems;  // port -> what is wrong with its driver
  std::vector<cli::AdapterWithoutDriver> driverless;

  std::vector<SerialPortFacts> Ports() override { return ports; }
  // operator[] yields an empty reason for an unknown port, and empty means the port opens.
  std::string WhyNotAvailable(const std::string& path) override { return busy[path]; }
  cli::DeviceNode Node(const std::string& path) override {
    for (const SerialPortFacts& port : ports) {
      // A listed port has a node; mode, owner and group stay empty and zero.
      if (port.path == path) return {true, true, 0, {}, {}};
    }
    return {};
  }
  cli::UserFacts User() override { return {"technician", false, {}, {}}; }
  cli::PortHolders Holders(const std::string&) override { return {}; }
  bool ModemManagerRunning() override { return false; }
  bool ModemManagerIgnores(const SerialPortFacts&) override { return true; }
  // Keyed by port name; an empty string means the driver runs the port.
  std::string DriverProblem(const SerialPortFacts& port) override { return problems[port.name]; }
  std::vector<cli::AdapterWithoutDriver> AdaptersWithoutDriver() override { return driverless; }
};

// Reduces checks to kind and status pairs so one assertion compares the whole sequence.
std::vector<std::pair<CheckKind, CheckStatus>> Outline(const std::vector<DoctorCheck>& checks) {
  std::vector<std::pair<CheckKind, CheckStatus>> outline;
  for (const DoctorCheck& check : checks) outline.emplace_back(check.kind, check.status);
  return outline;
}

TEST(DoctorOnWindows, AHealthyPortPassesExistsOpensAndDriver) {
  FakeMachine machine;
  const std::vector<DoctorCheck> checks = cli::RunDoctorChecks(machine, "COM3");
  // A present port gets three checks here, Exists, Free and Driver, in that order, with no Access
  // or ModemManager check.
  EXPECT_EQ(Outline(checks), (std::vector<std::pair<CheckKind, CheckStatus>>{
                                 {CheckKind::Exists, CheckStatus::Pass},
                                 {CheckKind::Free, CheckStatus::Pass},
                                 {CheckKind::Driver, CheckStatus::Pass}}));
  EXPECT_EQ(checks.back().detail, "its driver FTDIBUS runs it");
  std::ostringstream out;
  EXPECT_EQ(cli::PrintDoctorReport(checks, false, false, out), 0);
  EXPECT_NE(out.str().find("All checks passed."), std::string::npos) << out.str();
}

TEST(DoctorOnWindows, EachFailureSaysWhatToDo) {
  FakeMachine machine;
  machine.busy["COM3"] = "Serial port COM3 is busy: it is held by another program.";
  machine.problems["COM3"] = "Device Manager reports problem code 28";
  // The lowercase name resolves to the listed COM3, and both failures appear: Free carries the
  // busy reason as its detail, Driver the problem text.
  const std::vector<DoctorCheck> checks = cli::RunDoctorChecks(machine, "com3");
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_EQ(checks[0].port, "COM3") << "com3 is COM3";
  EXPECT_EQ(checks[1].status, CheckStatus::Fail);
  EXPECT_EQ(checks[1].detail, machine.busy["COM3"]);
  EXPECT_NE(checks[1].fix.find("close the program that has it open"), std::string::npos);
  EXPECT_EQ(checks[2].status, CheckStatus::Fail);
  EXPECT_EQ(checks[2].detail, "Device Manager reports problem code 28");
  EXPECT_NE(checks[2].fix.find("Device Manager"), std::string::npos);
  std::ostringstream out;
  EXPECT_EQ(cli::PrintDoctorReport(checks, false, false, out), 2);
}

TEST(DoctorOnWindows, APortThatIsNotThereAndNoPortAtAll) {
  FakeMachine machine;
  std::vector<DoctorCheck> checks = cli::RunDoctorChecks(machine, "COM9");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].kind, CheckKind::Exists);
  EXPECT_EQ(checks[0].status, CheckStatus::Fail);

  machine.ports.clear();
  // Given as auto with no port listed, only Present runs, failing, with a fix that points to the
  // Ports (COM & LPT) list.
  checks = cli::RunDoctorChecks(machine, "auto");
  ASSERT_EQ(checks.size(), 1u) << "no ModemManager on Windows";
  EXPECT_EQ(checks[0].kind, CheckKind::Present);
  EXPECT_NE(checks[0].fix.find("Ports (COM & LPT)"), std::string::npos);
}

// An adapter plugged in without its driver has no port: ports names it and
// the driver to install; for doctor it is why no port (or not the port
// named) is there, and only a warning beside a port that is fine.
TEST(DoctorOnWindows, AnAdapterWithoutItsDriverIsNamedWithTheDriverToInstall) {
  struct Case {
    std::vector<SerialPortFacts> ports;
    std::string port;  // doctor --port
    CheckStatus status;
    int exitCode;
  };
  // With no port, or a named port that is missing, the driverless adapter is the reason and Driver
  // fails with exit code 2; beside a working port, named or not, it only warns and the exit code
  // stays 0.
  const Case cases[] = {{{}, "", CheckStatus::Fail, 2},
                        {{Adapter("COM3")}, "COM5", CheckStatus::Fail, 2},
                        {{Adapter("COM3")}, "COM3", CheckStatus::Warn, 0},
                        {{Adapter("COM3")}, "", CheckStatus::Warn, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ports " + std::to_string(c.ports.size()) + ", --port " + c.port);
    FakeMachine machine;
    machine.ports = c.ports;
    // The detail combines the adapter's name and ids, here "WCH CH340 USB serial adapter
    // (1A86:7523)", and the fix names the driver to install.
    machine.driverless = {{"WCH CH340", "WCH's CH341SER driver", "1A86", "7523", "USB Serial", "",
                           "Device Manager reports problem code 28"}};
    const std::vector<DoctorCheck> checks = cli::RunDoctorChecks(machine, c.port);
    ASSERT_FALSE(checks.empty());
    const DoctorCheck& last = checks.back();
    EXPECT_EQ(last.kind, CheckKind::Driver);
    EXPECT_EQ(last.status, c.status);
    EXPECT_NE(last.detail.find("WCH CH340 USB serial adapter (1A86:7523)"), std::string::npos)
        << last.detail;
    EXPECT_NE(last.fix.find("install WCH's CH341SER driver"), std::string::npos) << last.fix;
    std::ostringstream report;
    EXPECT_EQ(cli::PrintDoctorReport(checks, false, false, report), c.exitCode) << report.str();

    std::ostringstream ports;
    // The ports listing names the adapter even though it has no port, with an install row for its
    // driver.
    cli::PrintPorts(machine, false, false, ports);
    EXPECT_NE(ports.str().find("WCH CH340 USB serial adapter without a driver"), std::string::npos)
        << ports.str();
    EXPECT_NE(ports.str().find("  install  WCH's CH341SER driver"), std::string::npos)
        << ports.str();
  }
}

}  // namespace
