// The automatic scan that finds no device says, port by port, what it made
// of each: real pseudo-terminals behind the real serial port, one held by
// another program with the exclusive flag, one with nothing at its far end,
// one that is a console, one that does not exist, and one the user may not
// open (told by the enumerator, since the tests may run as root).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "comm/main_thread.h"
#include "comm/port_enumeration.h"
#include "comm/sysfs_ports.h"
#include "harness/virtual_rig.h"
#include "tests/comm/held_port.h"
#include "tests/comm/pty_pair.h"
#include "wizard/wizard.h"

namespace {

using comm::testing::HeldPort;
using comm::testing::PtyPair;
using upgrade::ScannedPort;
using upgrade::ScanVerdict;
using upgrade::WizardOutcome;

// The listed ports; the system's own look at each, but for the consoles and
// the refusals the test names.
class ListedPorts final : public comm::PortEnumerator {
 public:
  std::vector<std::string> names;
  std::vector<std::string> consoles;
  std::map<std::string, comm::PortRefusal> refusals;

  bool PresentPortNames(std::vector<std::string>& out) override {
    out = names;
    return true;
  }
  bool OpensExclusively(const std::string& name) override {
    return refusals.count(name) == 0 && system_.OpensExclusively(name);
  }
  bool IsConsole(const std::string& name) override {
    return std::find(consoles.begin(), consoles.end(), name) != consoles.end();
  }
  comm::PortRefusal WhyNotFree(const std::string& name) override {
    const auto given = refusals.find(name);
    return given != refusals.end() ? given->second : system_.WhyNotFree(name);
  }

 private:
  comm::SysfsPortEnumerator system_{"/nonexistent"};
};

class AutomaticScan : public ::testing::Test {
 protected:
  // Runs the automatic scan to its end, a tick at a time.
  void Scan() {
    wizard::Wizard wizard(wizard::WizardSetup{loop_, ports_, view_, clock_, {}, nullptr, &events_});
    wizard.SpeedButtonStartClick();
    wizard.RadioButtonConnectionModeAutoClick(true);
    wizard.OpenPortClick();
    for (int tick = 0; tick < 200 && events_.ends.empty(); ++tick) {
      loop_.RunPending();
      wizard.Timer1Timer();
    }
    loop_.RunPending();
  }

  const ScannedPort* Told(const std::string& port) const {
    if (events_.scans.size() != 1) return nullptr;
    for (const ScannedPort& p : events_.scans.front())
      if (p.port == port) return &p;
    return nullptr;
  }

  comm::LoopDispatcher loop_;
  ListedPorts ports_;
  harness::RecordingView view_;
  upgrade::SystemWizardClock clock_;
  upgrade::EventRecorder events_;
};

TEST_F(AutomaticScan, NoDeviceAnywhereTellsEachPortAndWhy) {
  PtyPair silent, held, console;
  HeldPort holder(held.SlavePath(), HeldPort::kExclusive);
  const std::string missing = silent.SlavePath() + "-gone";
  const std::string refused = "/dev/aisfw-test-refused";
  ports_.names = {silent.SlavePath(), held.SlavePath(), console.SlavePath(), missing, refused};
  ports_.consoles = {console.SlavePath()};
  ports_.refusals[refused] = {{comm::PortErrorKind::PermissionDenied, 13,
                               "Permission denied on " + refused + ": join the group 'dialout'."},
                              {}};

  Scan();

  ASSERT_EQ(events_.ends.size(), 1u);
  EXPECT_EQ(events_.ends.back().outcome, WizardOutcome::DetectFailed);
  EXPECT_EQ(events_.ends.back().message, "Serial port detecting failed.");
  ASSERT_EQ(events_.scans.size(), 1u) << "told once, when the scan gave up";
  // Just before the end, so a front end has it when the end comes.
  const auto& order = events_.order;
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], upgrade::EventRecorder::Kind::PortsScanned);
  ASSERT_EQ(events_.scans.front().size(), ports_.names.size()) << "every listed port";

  const ScannedPort* quiet = Told(silent.SlavePath());
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->verdict, ScanVerdict::NoAnswer);
  // Six rates in turn, then the first again when the scan wraps round.
  const std::vector<std::uint32_t> rates = {115200, 57600, 38400, 19200, 9600, 4800, 115200};
  EXPECT_EQ(quiet->rates, rates);

  const ScannedPort* busy = Told(held.SlavePath());
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->verdict, ScanVerdict::Held);
  ASSERT_EQ(busy->holders.size(), 1u);
  EXPECT_EQ(busy->holders.front().pid, holder.Pid());
  EXPECT_FALSE(busy->holders.front().program.empty());
  EXPECT_TRUE(busy->rates.empty()) << "a held port is not tried";

  const ScannedPort* skipped = Told(console.SlavePath());
  ASSERT_NE(skipped, nullptr);
  EXPECT_EQ(skipped->verdict, ScanVerdict::Console);
  EXPECT_TRUE(skipped->reason.empty());

  const ScannedPort* gone = Told(missing);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->verdict, ScanVerdict::OpenFailed);
  EXPECT_NE(gone->reason.find(missing), std::string::npos) << gone->reason;

  const ScannedPort* denied = Told(refused);
  ASSERT_NE(denied, nullptr);
  EXPECT_EQ(denied->verdict, ScanVerdict::NoPermission);
  EXPECT_NE(denied->reason.find("'dialout'"), std::string::npos) << denied->reason;
}

TEST_F(AutomaticScan, WithNoPortFreeTheSystemsTextComesAndThenTheReasons) {
  PtyPair console;
  ports_.names = {console.SlavePath()};
  ports_.consoles = {console.SlavePath()};

  Scan();

  ASSERT_EQ(events_.ends.size(), 1u);
  EXPECT_EQ(events_.ends.back().outcome, WizardOutcome::NoPorts);
  EXPECT_EQ(events_.ends.back().message, "All serial ports are occupied or no existing!     ");
  ASSERT_EQ(events_.scans.size(), 1u);
  ASSERT_EQ(events_.scans.front().size(), 1u);
  EXPECT_EQ(events_.scans.front().front().verdict, ScanVerdict::Console);
}

TEST_F(AutomaticScan, AManualRunTellsNoScanReport) {
  PtyPair port;
  ports_.names = {port.SlavePath()};
  wizard::Wizard wizard(wizard::WizardSetup{loop_, ports_, view_, clock_, {}, nullptr, &events_});
  wizard.SpeedButtonStartClick();
  wizard.cbxComPortChange(port.SlavePath());
  wizard.OpenPortClick();
  for (int tick = 0; tick < 40 && events_.ends.empty(); ++tick) {
    loop_.RunPending();
    wizard.Timer1Timer();
  }
  ASSERT_EQ(events_.LastOutcome(), WizardOutcome::ConnectTimeout);
  EXPECT_TRUE(events_.scans.empty());
}

}  // namespace
