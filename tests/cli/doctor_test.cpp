// aisfw doctor and aisfw ports on a machine the test makes up: ports,
// device files, the user's groups, the programs holding a port, the
// console, and ModemManager; and the sysfs reader on a tree of its own.

#include "cli/doctor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/ports_report.h"
#include "cli/system_view_posix.h"

namespace {

using cli::CheckKind;
using cli::CheckStatus;
using cli::DoctorCheck;
using cli::SerialPortFacts;

// Builds the facts of one FTDI USB adapter at /dev/ttyUSB0; the fake system starts with it, and
// the sysfs test compares what LinuxSystemView reads against it field by field.
SerialPortFacts Ftdi() {
  SerialPortFacts port;
  port.name = "ttyUSB0";
  port.path = "/dev/ttyUSB0";
  port.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0";
  port.driver = "ftdi_sio";
  port.vendorId = "0403";
  port.productId = "6001";
  port.manufacturer = "FTDI";
  port.product = "FT232R USB UART";
  port.serial = "A10K3XYZ";
  return port;
}

// Each SystemView query returns one of the public fields below, so a test sets a field before
// RunDoctorChecks and the doctor sees that state. By default one port exists, its node is 0660
// root:dialout, and alice is neither root nor in dialout in either group list.
class FakeSystem final : public cli::SystemView {
 public:
  std::vector<SerialPortFacts> ports = {Ftdi()};
  // DeviceNode is filled positionally (two flags, mode, owner, group), and every node added in
  // these tests uses the same order.
  std::map<std::string, cli::DeviceNode> nodes = {
      {"/dev/ttyUSB0", {true, true, 0660, "root", "dialout"}}};
  // Two group lists on purpose: a user listed in dialout whose session groups lack it is the case
  // where only a new login helps.
  cli::UserFacts user{"alice", false, {"alice", "plugdev"}, {"alice", "plugdev"}};
  // Keyed by device path; Holders uses operator[], so a path without an entry gets an empty list,
  // meaning no holder.
  std::map<std::string, std::vector<cli::PortHolder>> holders;
  bool holdersComplete = true;              // false: other users' processes are hidden
  std::map<std::string, std::string> busy;  // path -> why it does not open
  bool modemManager = false;
  bool modemManagerIgnores = false;

  std::vector<SerialPortFacts> Ports() override { return ports; }
  // An empty string means the port opens; any text is the reason it does not, which the ports
  // listing prints after "not available:".
  std::string WhyNotAvailable(const std::string& path) override {
    const auto it = busy.find(path);
    return it == busy.end() ? std::string() : it->second;
  }
  cli::DeviceNode Node(const std::string& path) override {
    const auto it = nodes.find(path);
    // Any path the test did not set up yields a default DeviceNode.
    return it == nodes.end() ? cli::DeviceNode{} : it->second;
  }
  cli::UserFacts User() override { return user; }
  // Pairs the holders of this path with the one completeness flag shared by every path.
  cli::PortHolders Holders(const std::string& path) override {
    return {holders[path], holdersComplete};
  }
  bool ModemManagerRunning() override { return modemManager; }
  bool ModemManagerIgnores(const SerialPortFacts&) override { return modemManagerIgnores; }
};

// Returns the first check of the given kind, or null when the doctor did not produce one; callers
// ASSERT on null before using it.
const DoctorCheck* Find(const std::vector<DoctorCheck>& checks, CheckKind kind) {
  for (const DoctorCheck& c : checks) {
    if (c.kind == kind) return &c;
  }
  return nullptr;
}

// Prints the text report (a true second flag selects the JSON form used elsewhere) and returns its
// exit code: 0 when nothing failed, 2 when any check failed, as the tests expect.
int Report(const std::vector<DoctorCheck>& checks, std::string* text = nullptr) {
  std::ostringstream out;
  const int code = cli::PrintDoctorReport(checks, false, false, out);
  if (text) *text = out.str();
  return code;
}

// Who may open the port, by the user's groups and the device's mode.
struct AccessCase {
  const char* name;
  // Octal permission bits of the node, read as chmod reads them; owner root, group dialout.
  unsigned mode;
  // Groups the running session has.
  std::vector<std::string> session;
  // Groups the user is listed in; dialout here but not in the session means added but not logged
  // in again.
  std::vector<std::string> listed;
  bool root;
  bool passes;
  const char* fix;  // a part of the fix, when it fails
};

class DoctorAccess : public ::testing::TestWithParam<AccessCase> {};

// Each row changes only the node's mode and the user's groups and root flag, so the other checks
// pass as in the default fake and the exit code follows the Access check alone.
TEST_P(DoctorAccess, SaysWhetherTheUserMayOpenThePortAndHowToFixIt) {
  const AccessCase& c = GetParam();
  FakeSystem system;
  system.nodes["/dev/ttyUSB0"].mode = c.mode;
  system.user.sessionGroups = c.session;
  system.user.listedGroups = c.listed;
  system.user.root = c.root;
  const auto checks = cli::RunDoctorChecks(system, "ttyUSB0");
  const DoctorCheck* access = Find(checks, CheckKind::Access);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->status == CheckStatus::Pass, c.passes) << access->detail;
  EXPECT_EQ(Report(checks), c.passes ? 0 : 2);
  if (!c.passes) {
    // Only a part of the fix is matched, so the row's text must appear verbatim inside the
    // doctor's fix.
    EXPECT_NE(access->fix.find(c.fix), std::string::npos) << access->fix;
  }
}

// Traced: at 0660 root:dialout, alice with groups {alice} cannot open it and the fix adds her to
// dialout; listed in dialout but not in the session, only a new login or newgrp helps; 0666 lets
// anyone open it; root passes even at 0600; at 0640 dialout may only read, so joining the group is
// no fix and the hint points to udev rules.
INSTANTIATE_TEST_SUITE_P(
    Groups, DoctorAccess,
    ::testing::Values(
        AccessCase{"NotInDialout",
                   0660,
                   {"alice"},
                   {"alice"},
                   false,
                   false,
                   "sudo usermod -aG dialout alice, then log out and in again"},
        AccessCase{"AddedButNotLoggedInAgain",
                   0660,
                   {"alice"},
                   {"alice", "dialout"},
                   false,
                   false,
                   "log out and in again (or run: newgrp dialout)"},
        AccessCase{"InDialout", 0660, {"alice", "dialout"}, {"alice", "dialout"}, false, true, ""},
        AccessCase{"Root", 0600, {"root"}, {"root"}, true, true, ""},
        AccessCase{"OpenToAll", 0666, {"alice"}, {"alice"}, false, true, ""},
        AccessCase{"GroupMayNotWrite",
                   0640,
                   {"alice", "dialout"},
                   {"alice", "dialout"},
                   false,
                   false,
                   "udev rules"}),
    [](const ::testing::TestParamInfo<AccessCase>& row) { return row.param.name; });

// A user in dialout on the default fake passes everything; the port is named by its by-id link,
// and the checks report it under the kernel path of the port whose byId matches.
TEST(Doctor, AllChecksPassOnAReadyMachine) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  std::string text;
  const auto checks = cli::RunDoctorChecks(system,
                                           "/dev/serial/by-id/"
                                           "usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
  EXPECT_EQ(Report(checks, &text), 0) << text;
  // Four checks for a port that exists and is ready; a missing port stops after one.
  ASSERT_EQ(checks.size(), 4u);
  EXPECT_EQ(checks[0].port, "/dev/ttyUSB0") << "the by-id link names the adapter's port";
  EXPECT_NE(text.find("All checks passed."), std::string::npos) << text;
}

// Two holders are joined into one detail in the order Holders returns them, and the kill command
// in the fix lists every pid.
TEST(Doctor, NamesTheProgramsThatHoldThePort) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  system.holders["/dev/ttyUSB0"] = {{4242, "minicom"}, {4343, "gpsd"}};
  std::string text;
  const auto checks = cli::RunDoctorChecks(system, "ttyUSB0");
  EXPECT_EQ(Report(checks, &text), 2);
  const DoctorCheck* free = Find(checks, CheckKind::Free);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->status, CheckStatus::Fail);
  EXPECT_EQ(free->detail, "held by minicom (pid 4242), gpsd (pid 4343)");
  EXPECT_EQ(free->fix, "close that program, or end it: kill 4242 4343");
  // Text layout: two spaces, the status word padded to six columns, then the detail; the fix goes
  // on its own line, indented to line up under the detail.
  EXPECT_NE(text.find("  FAIL  held by minicom"), std::string::npos) << text;
  EXPECT_NE(text.find("        fix: close that program"), std::string::npos) << text;
}

// Run without root while another user's process may hold the port: the
// check cannot see it, so it warns instead of passing, and says how to see.
TEST(Doctor, WarnsWhereItCannotSeeOtherUsersProcesses) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  // Holders reports no holder but marks its list as incomplete.
  system.holdersComplete = false;
  std::string text;
  const auto checks = cli::RunDoctorChecks(system, "ttyUSB0");
  // A warning leaves the exit code at 0, yet the summary turns from "All checks passed." into a
  // count of warnings.
  EXPECT_EQ(Report(checks, &text), 0) << "a warning fails nothing";
  const DoctorCheck* free = Find(checks, CheckKind::Free);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->status, CheckStatus::Warn);
  EXPECT_NE(free->detail.find("other users' processes could not be checked"), std::string::npos);
  EXPECT_NE(free->fix.find("sudo aisfw doctor"), std::string::npos);
  EXPECT_NE(text.find("  WARN  no program of yours holds it"), std::string::npos) << text;
  EXPECT_EQ(text.find("All checks passed"), std::string::npos) << text;
  EXPECT_NE(text.find("No check failed, but 1 warning"), std::string::npos) << text;

  std::ostringstream json;
  // The JSON report has one object per line; a warning gives status "warn" with passed false, so a
  // reader of "passed" alone does not take it as a pass.
  cli::PrintDoctorReport(checks, true, false, json);
  EXPECT_NE(
      json.str().find(R"({"check":"free","port":"/dev/ttyUSB0","status":"warn","passed":false)"),
      std::string::npos)
      << json.str();

  // A holder it can see still fails the check.
  system.holders["/dev/ttyUSB0"] = {{4242, "minicom"}};
  // An incomplete list does not soften a holder it did see: the check still fails with exit code
  // 2.
  EXPECT_EQ(Report(cli::RunDoctorChecks(system, "ttyUSB0")), 2);
}

// The console is no port for a device: named, it fails; in a survey of
// every port it is pointed out, and the listing marks it.
TEST(Doctor, MarksTheSystemConsole) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  // Positional SerialPortFacts: name, path, empty by-id, driver, five empty USB fields, then the
  // console flag set.
  system.ports.push_back({"ttyS0", "/dev/ttyS0", "", "serial8250", "", "", "", "", "", true});
  system.nodes["/dev/ttyS0"] = {true, true, 0660, "root", "dialout"};

  std::string text;
  // Named explicitly, the console fails the Console check and the exit code is 2; the expected
  // text shows the Exists line, with its driver, printed directly before it.
  auto checks = cli::RunDoctorChecks(system, "ttyS0");
  EXPECT_EQ(Report(checks, &text), 2) << text;
  const DoctorCheck* console = Find(checks, CheckKind::Console);
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->status, CheckStatus::Fail);
  EXPECT_NE(text.find("/dev/ttyS0\n  ok    it exists (driver serial8250)\n  FAIL  it is the "
                      "system's console"),
            std::string::npos)
      << text;

  // With no port named, every port is surveyed; the console then only warns, the exit code stays
  // 0, and the check's port field says which port it concerns.
  checks = cli::RunDoctorChecks(system, "");
  EXPECT_EQ(Report(checks, &text), 0) << text;
  console = Find(checks, CheckKind::Console);
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->status, CheckStatus::Warn);
  EXPECT_EQ(console->port, "/dev/ttyS0");

  std::ostringstream ports;
  // The listing notes the console and that the automatic scan skips it, while ttyUSB0 shows as
  // plainly available.
  cli::PrintPorts(system, false, false, ports);
  EXPECT_NE(ports.str().find("/dev/ttyS0  the system's console (the automatic scan skips it); "
                             "available\n"),
            std::string::npos)
      << ports.str();
  EXPECT_NE(ports.str().find("/dev/ttyUSB0  available\n"), std::string::npos) << ports.str();
}

// Names and texts from the system reach the terminal escaped, and the JSON
// report is whole even when a name is no UTF-8.
TEST(Doctor, TextFromTheSystemIsEscapedAndTheJsonReportIsWhole) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  // Control bytes in a product string and a holder's name: the text output must hold no raw ESC
  // byte and show each control or non-UTF-8 byte as a backslash, x and two hex digits, as the
  // expected strings spell out.
  system.ports[0].product = "FT232R\x1b]0;owned\x07";
  system.holders["/dev/ttyUSB0"] = {{4242, "evil\x1b[2J\xff"}};
  std::string text;
  Report(cli::RunDoctorChecks(system, "ttyUSB0"), &text);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("held by evil\\x1b[2J\\xff (pid 4242)"), std::string::npos) << text;

  std::ostringstream ports;
  cli::PrintPorts(system, false, false, ports);
  // PrintPorts escapes the product string and the holder named after "in use by" the same way.
  EXPECT_EQ(ports.str().find('\x1b'), std::string::npos) << ports.str();
  EXPECT_NE(ports.str().find("FT232R\\x1b]0;owned\\x07"), std::string::npos) << ports.str();
  EXPECT_NE(ports.str().find("in use by evil"), std::string::npos) << ports.str();

  std::ostringstream json;
  // In JSON the holder's control bytes stay, encoded by JSON itself, while the lone invalid byte
  // becomes the UTF-8 replacement character, so every line parses.
  cli::PrintDoctorReport(cli::RunDoctorChecks(system, "ttyUSB0"), true, false, json);
  std::istringstream lines(json.str());
  int objects = 0;
  for (std::string line; std::getline(lines, line); ++objects) {
    const auto object = nlohmann::json::parse(line);  // throws on invalid UTF-8
    if (object["check"] == "free") {
      EXPECT_EQ(object["detail"], "held by evil\x1b[2J\xef\xbf\xbd (pid 4242)");
    }
  }
  // One object per check, the same four as for a ready port.
  EXPECT_EQ(objects, 4) << json.str();
}

TEST(Doctor, ModemManagerMustLeaveThePortAlone) {
  FakeSystem system;
  system.user.sessionGroups.push_back("dialout");
  // ModemManager running and not ignoring the adapter fails the check; the fix is a udev rule
  // matching the USB vendor and product ids, followed by a reload of the rules.
  system.modemManager = true;
  auto checks = cli::RunDoctorChecks(system, "ttyUSB0");
  const DoctorCheck* mm = Find(checks, CheckKind::ModemManager);
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->status, CheckStatus::Fail);
  EXPECT_NE(mm->fix.find("ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
                         "ENV{ID_MM_DEVICE_IGNORE}=\"1\""),
            std::string::npos)
      << mm->fix;
  EXPECT_NE(mm->fix.find("udevadm control --reload-rules"), std::string::npos);

  // Once ModemManager ignores the port, nothing fails.
  system.modemManagerIgnores = true;
  checks = cli::RunDoctorChecks(system, "ttyUSB0");
  EXPECT_EQ(Report(checks), 0);

  // A port with no USB ids is named by its kernel name.
  system.modemManagerIgnores = false;
  // A non-USB port with empty ids, surveyed with no port named; the rule then matches on the
  // kernel name instead of ids.
  system.ports = {{"ttyS1", "/dev/ttyS1", "", "serial", "", "", "", "", "", false}};
  system.nodes["/dev/ttyS1"] = {true, true, 0660, "root", "dialout"};
  checks = cli::RunDoctorChecks(system, "");
  mm = Find(checks, CheckKind::ModemManager);
  ASSERT_NE(mm, nullptr);
  EXPECT_NE(mm->fix.find("KERNEL==\"ttyS1\", ENV{ID_MM_DEVICE_IGNORE}=\"1\""), std::string::npos);
}

// A named port absent from Ports() gives only the failing Exists check, and its path is the bare
// name under /dev: ttyUSB3 becomes /dev/ttyUSB3.
TEST(Doctor, AMissingPortOrNoPortAtAllFailsFirst) {
  FakeSystem system;
  auto checks = cli::RunDoctorChecks(system, "ttyUSB3");
  ASSERT_EQ(checks.size(), 1u) << "nothing more to check on a port that is not there";
  EXPECT_EQ(checks[0].kind, CheckKind::Exists);
  EXPECT_EQ(checks[0].status, CheckStatus::Fail);
  EXPECT_EQ(checks[0].port, "/dev/ttyUSB3");
  EXPECT_EQ(Report(checks), 2);

  // With no port at all and none named, the first check is Present and it fails.
  system.ports.clear();
  checks = cli::RunDoctorChecks(system, "");
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks[0].kind, CheckKind::Present);
  EXPECT_EQ(checks[0].status, CheckStatus::Fail);
  EXPECT_EQ(Report(checks), 2);

  std::ostringstream json;
  cli::PrintDoctorReport(checks, true, false, json);
  // Only the first JSON line is parsed: the Present check concerns no port, so "port" is JSON
  // null, while a "fix" key is still there.
  const auto first = nlohmann::json::parse(json.str().substr(0, json.str().find('\n')));
  EXPECT_EQ(first["check"], "present");
  EXPECT_EQ(first["passed"], false);
  EXPECT_EQ(first["status"], "fail");
  EXPECT_TRUE(first["port"].is_null());
  EXPECT_TRUE(first.contains("fix"));
}

TEST(Ports, ListsWhatIsKnownOfEachPortAndWhetherItOpens) {
  FakeSystem system;
  // A second port with only name, path and driver known, then made busy by a reason string.
  SerialPortFacts pty;
  pty.name = "ttyACM0";
  pty.path = "/dev/ttyACM0";
  pty.driver = "cdc_acm";
  system.ports.push_back(pty);
  system.busy["/dev/ttyACM0"] = "Serial port /dev/ttyACM0 is busy: it is held by gpsd (pid 7).";

  std::ostringstream json;
  // JSON listing: one object per port in Ports() order, with keys in a fixed order that the
  // ordered_json comparison checks exactly; a missing reason, holder or USB field is null, not an
  // empty string.
  cli::PrintPorts(system, true, false, json);
  std::vector<nlohmann::ordered_json> objects;
  std::istringstream lines(json.str());
  for (std::string line; std::getline(lines, line);)
    objects.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(objects.size(), 2u);
  const nlohmann::ordered_json expected = {
      {"name", "ttyUSB0"},
      {"path", "/dev/ttyUSB0"},
      {"available", true},
      {"reason", nullptr},
      {"console", false},
      {"held_by", nullptr},
      {"by_id", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0"},
      {"driver", "ftdi_sio"},
      {"vendor_id", "0403"},
      {"product_id", "6001"},
      {"manufacturer", "FTDI"},
      {"product", "FT232R USB UART"},
      {"serial", "A10K3XYZ"}};
  EXPECT_EQ(objects[0], expected);
  EXPECT_EQ(objects[1]["available"], false);
  EXPECT_EQ(objects[1]["reason"], system.busy["/dev/ttyACM0"]);
  // The ACM port's empty vendor id comes out as null.
  EXPECT_TRUE(objects[1]["vendor_id"].is_null());

  std::ostringstream text;
  // Text listing: path and availability, then indented rows; the usb row joins vendor:product,
  // manufacturer, product and the serial number.
  cli::PrintPorts(system, false, false, text);
  EXPECT_NE(
      text.str().find("/dev/ttyUSB0  available\n"
                      "  by-id    /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0\n"
                      "  driver   ftdi_sio\n"
                      "  usb      0403:6001 FTDI FT232R USB UART, serial number A10K3XYZ\n"),
      std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("/dev/ttyACM0  not available: Serial port /dev/ttyACM0 is busy"),
            std::string::npos);
}

// The sysfs reader on a tree laid out as the kernel lays it out for a USB
// serial adapter, a legacy placeholder and a virtual terminal.
TEST(Ports, ReadsSysfsAndTheStableNames) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X's in place, so the pattern must be a writable array; the whole tree
  // is built under this fresh directory.
  char pattern[] = "/tmp/aisfw-sysfs-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  // Writes the text plus a newline, creating parent directories; the comparisons with Ftdi() show
  // the reader must drop that newline.
  const auto write = [](const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << '\n';
  };
  // USB device directory with the adapter's ids and strings; the port's directory is nested below
  // it, so the reader must find them on an ancestor of the port.
  const fs::path usb = root / "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
  write(usb / "idVendor", "0403");
  write(usb / "idProduct", "6001");
  write(usb / "manufacturer", "FTDI");
  write(usb / "product", "FT232R USB UART");
  write(usb / "serial", "A10K3XYZ");
  const fs::path port = usb / "1-2:1.0/ttyUSB0";
  fs::create_directories(port / "tty/ttyUSB0");
  fs::create_directories(root / "sys/bus/usb-serial/drivers/ftdi_sio");
  // The expected driver name ftdi_sio is present only as the target of this link.
  fs::create_symlink(root / "sys/bus/usb-serial/drivers/ftdi_sio", port / "driver");
  fs::create_directories(root / "sys/class/tty");
  // Entries in sys/class/tty are links into the device tree, as on a real kernel.
  fs::create_symlink(port / "tty/ttyUSB0", root / "sys/class/tty/ttyUSB0");
  fs::create_symlink(port, port / "tty/ttyUSB0/device");
  // ttyS3: a placeholder with no UART; tty1: no device at all.
  const fs::path legacy = root / "sys/devices/platform/serial8250/tty/ttyS3";
  // Neither ttyS3 nor tty1 may be listed: only two ports are expected from this tree.
  write(legacy / "type", "0");
  fs::create_directories(legacy / "device");
  fs::create_symlink(legacy, root / "sys/class/tty/ttyS3");
  fs::create_directories(root / "sys/devices/virtual/tty/tty1");
  fs::create_symlink(root / "sys/devices/virtual/tty/tty1", root / "sys/class/tty/tty1");
  // ttyS1: a real UART, and the console.
  const fs::path uart = root / "sys/devices/platform/serial8250/tty/ttyS1";
  // ttyS1, with its type file and device directory, is kept as a port.
  write(uart / "type", "4");
  fs::create_directories(uart / "device");
  fs::create_symlink(uart, root / "sys/class/tty/ttyS1");
  // One line in the /proc/consoles form naming ttyS1, from which the reader must mark ttyS1 as the
  // console.
  write(root / "proc/consoles", "ttyS1                -W- (EC  p a)    4:65");
  fs::create_directories(root / "dev/serial/by-id");
  // A relative link from by-id to the device node; the reader has to resolve it to ttyUSB0 to fill
  // byId.
  fs::create_symlink("../../ttyUSB0",
                     root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");

  // The view reads everything below root instead of below /.
  cli::LinuxSystemView view(root);
  const auto ports = view.Ports();
  ASSERT_EQ(ports.size(), 2u);
  // The order is checked too: ttyS1 comes ahead of ttyUSB0.
  EXPECT_EQ(ports[0].name, "ttyS1");
  EXPECT_TRUE(ports[0].console);
  EXPECT_FALSE(ports[1].console);
  const SerialPortFacts expected = Ftdi();
  EXPECT_EQ(ports[1].name, expected.name);
  EXPECT_EQ(ports[1].path, expected.path);
  EXPECT_EQ(ports[1].byId, expected.byId);
  EXPECT_EQ(ports[1].driver, expected.driver);
  EXPECT_EQ(ports[1].vendorId, expected.vendorId);
  EXPECT_EQ(ports[1].productId, expected.productId);
  EXPECT_EQ(ports[1].manufacturer, expected.manufacturer);
  EXPECT_EQ(ports[1].product, expected.product);
  EXPECT_EQ(ports[1].serial, expected.serial);
  fs::remove_all(root);
}

}  // namespace
