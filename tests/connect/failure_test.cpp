// Every way a run can fail, each with its exact message, the state the
// wizard is left in, and a successful upgrade in the same process after it.

#include "files/open_file.h"
#include "tests/connect/wizard_fixture.h"

namespace wizard_test {
namespace {

using upgrade::Page;
using upgrade::WizardOutcome;

// The cable advice is used two ways below: as the whole text of the checksum failure, and after
// the first line of the transmission-errors text.
constexpr const char* kCheckCable =
    "Please check the RS-232 cableline is serviceable     \n"
    "or try to use another PC to upgrade your AIS         \n"
    "and try again.";

// One way a run fails: how to set it up, the user's steps that lead to it, and what the test then
// expects to see.
struct Failure {
  const char* name;
  std::function<void(WizardTest&)> arrange;  // ports, devices, files
  std::function<void(WizardTest&)> act;      // the user's steps up to the failure
  std::string text;                          // the message box (its start, when `prefix`)
  std::string caption;
  WizardOutcome outcome;
  Page page;  // where the wizard is left
  // When true, only the opening of the box's text is compared; the open-error rows use this, and
  // their expected text ends at its first line break.
  bool prefix = false;
  bool forced = false;  // the port is not among the openable ones: asked first
};

// A default device config with exactly one fault; `n`, when given, goes with it (5 for WrongBlock,
// 2 for BadSum, 5 for Hangup).
sim::TransponderConfig WithFault(sim::FaultKind kind, std::optional<long> n = std::nullopt) {
  sim::TransponderConfig config;
  config.faults = {{kind, n}};
  return config;
}

// Manual connection on ttyV0, the port every failing row uses; the healthy device used afterwards
// sits on ttyV9.
void Manual(WizardTest& t) {
  t.rig_->PressStart();
  t.rig_->ChooseManual("ttyV0");
  t.rig_->PressContinue();
}

// For failures during the transfer: the connection must succeed before Yes starts the upgrade, so
// these rows end on the firmware-upgrade page.
void ManualThenYes(WizardTest& t) {
  ASSERT_TRUE(t.rig_->ConnectManually("ttyV0"));
  t.rig_->PressYes();
}

void Auto(WizardTest& t) {
  t.rig_->PressStart();
  t.rig_->ChooseAuto();
  t.rig_->PressContinue();
}

// gtest prints the parameter by this function, so a failing row shows its name instead of the
// struct's raw bytes.
void PrintTo(const Failure& f, std::ostream* out) { *out << f.name; }

class FailureTest : public WizardTest, public ::testing::WithParamInterface<Failure> {};

// Each row is checked three ways: the exact message, what is left open or changed afterwards, and
// whether a full upgrade then succeeds in the same window.
TEST_P(FailureTest, EndsWithItsMessageLeavesNothingOpenAndTheNextRunWorks) {
  const Failure& f = GetParam();
  // Setup runs before the steps, so a port held elsewhere or a removed file is already in place
  // when the wizard looks.
  f.arrange(*this);
  f.act(*this);
  // A forced row shows two boxes: the force-connect question (OK/Cancel) first, then the failure
  // itself.
  const std::size_t count = f.forced ? 2 : 1;
  // The bound stops a run that never shows a message from hanging the suite.
  ASSERT_TRUE(rig_->RunUntil([&] { return View().Messages().size() >= count; }, 200'000))
      << "no message";
  if (f.forced) {
    EXPECT_EQ(
        View().Messages().front().box.text,
        "Note! Any force connect this serial port may cause unpredictable mistakes. Continue?");
    EXPECT_EQ(View().Messages().front().box.buttons, upgrade::MessageButtons::OkCancel);
  }
  // The failure's box is the last expected one: index 1 after the force question, otherwise index
  // 0.
  const upgrade::MessageBox& box = View().Messages()[count - 1].box;
  if (f.prefix) {
    EXPECT_EQ(box.text.substr(0, f.text.size()), f.text);
  } else {
    EXPECT_EQ(box.text, f.text);
  }
  EXPECT_EQ(box.caption, f.caption);
  rig_->RunFor(3000);  // the next tick resets what the failure leaves
  // No further box may appear after the reset; if one does, its text is printed.
  EXPECT_EQ(View().Messages().size(), count) << View().Messages().back().box.text;
  // After the reset tick the wizard is back at Idle, with the image file and the port closed and
  // the open button showing "Continue" and not pressed.
  EXPECT_EQ(Core().State().Outcome, f.outcome);
  EXPECT_EQ(Core().State().WizardStage, upgrade::Stage::Idle);
  EXPECT_EQ(View().Page(), f.page);
  EXPECT_FALSE(Core().Transfer().ImageFile.IsOpen());
  EXPECT_FALSE(rig_->Wizard().Port().Connected());
  EXPECT_EQ(Text(Control::OpenPort), "Continue");
  EXPECT_FALSE(View().State(Control::OpenPort).down);

  // The same window, a healthy device on another port: it all works.
  firmware::WriteSampleFirmware(folder_, *std::make_unique<std::string>());
  // The sample firmware is rewritten first, because some rows delete or damage files in the
  // folder; the upgrade on ttyV9 then shows that the failure left nothing behind.
  BackToChecklist();
  Device("ttyV9");
  EXPECT_TRUE(RunUpgrade("ttyV9"));
}

// Fields are given in Failure's declared order; the two trailing bools are `prefix` and `forced`,
// which default to false.
const Failure kFailures[] = {
    {"NoOpenablePort", [](WizardTest& t) { t.rig_->HoldElsewhere("ttyV0"); }, Auto,
     "All serial ports are occupied or no existing!     ", "Error", WizardOutcome::NoPorts,
     Page::TabSheetConnectDevice},
    {"NoDeviceInTheScan", [](WizardTest& t) { t.rig_->AddPort("ttyV0"); }, Auto,
     "Serial port detecting failed.", "Warning", WizardOutcome::DetectFailed,
     Page::TabSheetConnectDevice},
    {"ManualPortMissing", [](WizardTest&) {}, Manual,
     "Serial port open error! Please check!     \n", "Warning", WizardOutcome::OpenFailed,
     Page::TabSheetConnectDevice, true, true},
    {"ManualPortHeld", [](WizardTest& t) { t.rig_->HoldElsewhere("ttyV0"); }, Manual,
     "Serial port open error! Please check!     \n", "Warning", WizardOutcome::OpenFailed,
     Page::TabSheetConnectDevice, true, true},
    {"ManualNoAnswer", [](WizardTest& t) { t.rig_->AddPort("ttyV0"); }, Manual,
     "Serial port connection time out!", "Error", WizardOutcome::ConnectTimeout,
     Page::TabSheetConnectDevice},
    {"ManualWrongBaud",
     [](WizardTest& t) {
       // A device listening at 9600 baud never understands the wizard, so this ends in the same
       // timeout as a port with no device.
       sim::TransponderConfig config;
       config.baud = 9600;
       t.Device("ttyV0", config);
     },
     Manual, "Serial port connection time out!", "Error", WizardOutcome::ConnectTimeout,
     Page::TabSheetConnectDevice},
    {"ReadingsDiffer",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::InfoDiffers)); }, Manual,
     "Invalid hardware identification!", "Error", WizardOutcome::Identification,
     Page::TabSheetStart},
    {"NoClassLine",
     [](WizardTest& t) {
       // Without a class digit the device's identification is incomplete, and the wizard goes back
       // to the start page.
       sim::TransponderConfig config;
       config.classDigit.reset();
       t.Device("ttyV0", config);
     },
     Manual, "Invalid hardware identification!", "Error", WizardOutcome::Identification,
     Page::TabSheetStart},
    {"MissingApplicationImage",
     [](WizardTest& t) {
       // The device itself is healthy; only the image file is missing from Bin, which ends the run
       // with the missing-firmware message.
       t.Device("ttyV0");
       std::filesystem::remove(t.folder_ / "Bin/App_702.SBIN");
     },
     Manual, "No firmware is found or incorrect firmware!     ", "Error",
     WizardOutcome::MissingImage, Page::TabSheetStart},
    {"MissingKernelImage",
     [](WizardTest& t) {
       t.Device("ttyV0");
       std::filesystem::remove(t.folder_ / "Bin/App_700.SBIN");
     },
     Manual, "No firmware is found or incorrect firmware!     ", "Error",
     WizardOutcome::MissingImage, Page::TabSheetStart},
    {"InvalidImage",
     [](WizardTest& t) {
       t.Device("ttyV0");
       // One code byte of block 4 is overwritten while its check byte is left alone, so validation
       // reports a bad format; that box has an empty caption.
       std::FILE* f = files::OpenFile(t.folder_ / "Bin/App_700.SBIN", "r+b");
       std::fseek(f, 263 * 3 + 10, SEEK_SET);  // a code byte of block 4
       std::fputc(0x5A ^ 0xFF, f);
       std::fclose(f);
     },
     Manual, "Invalid firmware upgrade BIN file format!", "", WizardOutcome::InvalidImage,
     Page::TabSheetStart},
    {"MissingCatalogue",
     [](WizardTest& t) {
       // With the catalogue gone no version can be read, although the images and the device are
       // fine.
       t.Device("ttyV0");
       std::filesystem::remove(t.folder_ / "Bin/Firmware.csv");
     },
     Manual, "No firmware version is detected!     ", "Error", WizardOutcome::MissingCatalogue,
     Page::TabSheetStart},
    {"TooManyTransmissionErrors",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::LoseBurst)); }, ManualThenYes,
     std::string("Too many transmission errors!\n") + kCheckCable, "Error",
     WizardOutcome::TransmissionErrors, Page::TabSheetFirmwareUpgrade},
    {"IncorrectBlockCount",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::WrongBlock, 5)); },
     ManualThenYes, "Incorrect block count! (5 -> 7)", "Error", WizardOutcome::IncorrectBlockCount,
     Page::TabSheetFirmwareUpgrade},
    {"ProgrammingFails",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::ProgramFail)); },
     ManualThenYes, "Firmware Upgrade Failure (Error Code=-4444)", "Error",
     WizardOutcome::ProgrammingFailed, Page::TabSheetFirmwareUpgrade},
    {"ApplicationChecksumError",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::BadSum, 2)); }, ManualThenYes,
     kCheckCable, "Error", WizardOutcome::ChecksumError, Page::TabSheetFirmwareUpgrade},
    {"HangUpMidTransfer",
     [](WizardTest& t) { t.Device("ttyV0", WithFault(sim::FaultKind::Hangup, 5)); }, ManualThenYes,
     "Serial port disconnected! Please check the cable and the device, then try again.", "Error",
     WizardOutcome::HungUp, Page::TabSheetFirmwareUpgrade},
};

// Each row's name becomes its test name, so names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Wizard, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace wizard_test
