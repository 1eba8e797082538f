// aisfw-gui.exe driven from outside, as automation drives a window: by
// control id (BM_CLICK, CB_SETCURSEL, WM_SETTEXT), reading captions and
// visibility back through Win32. The window runs in a process of its own,
// started by gui_window_test.sh under Wine on a virtual display, with three
// virtual transponders: COM5 and COM7 healthy, COM6 hanging up after five
// blocks. The tests run in order against that one window, as a technician
// would use it: the stored window, the serial-port page, a manual run that
// times out, an upgrade on COM5, a hang-up on COM6, and another upgrade on
// COM7 after it.
//
// usage: gui_window_test.exe FIRMWARE_FOLDER COM5_PARTS COM7_PARTS

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/windows/gui_driver.h"

namespace {

using namespace gui_driver;
namespace fs = std::filesystem;

fs::path gFirmware;
fs::path gCom5Parts;
fs::path gCom7Parts;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Gui gGui;

class GuiWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gGui.Find(std::chrono::seconds(60))); }
  void SetUp() override { ASSERT_NE(gGui.Window(), nullptr) << "the window never showed"; }
  const Gui& gui = gGui;
};

void ExpectPartsAsSent(const fs::path& parts) {
  const auto kernel = ReadBytes(gFirmware / "App_700.SBIN");
  const auto application = ReadBytes(gFirmware / "App_702.SBIN");
  ASSERT_FALSE(kernel.empty());
  ASSERT_FALSE(application.empty());
  EXPECT_TRUE(ReadBytes(parts / "kernel.bin") == kernel) << "kernel.bin differs from App_700.SBIN";
  EXPECT_TRUE(ReadBytes(parts / "application.bin") == application)
      << "application.bin differs from App_702.SBIN";
}

// The window as stored: its caption, a fixed client of 552 x 430 with no
// sizing border, the checklist page alone; F12 shows the log panes below.
TEST_F(GuiWindowTest, ShowsTheChecklistInAFixedWindow) {
  EXPECT_EQ(TextOf(gui.Window()), L"ZELO AIS Class A Firmware Upgrade");
  const SIZE client = gui.ClientSize();
  EXPECT_EQ(client.cx, 552);
  EXPECT_EQ(client.cy, 430);
  const LONG style = GetWindowLongW(gui.Window(), GWL_STYLE);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "resizable";
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);

  const struct {
    Control control;
    const wchar_t* caption;
  } shown[] = {
      {Control::StaticTextTitle, L"Welcome to ZELO AIS Firmware Upgrade"},
      {Control::LabelVersion, L"Ver 2.2 Build 2015.03.20"},
      {Control::StaticTextStartTitle,
       L"Please check below items before starting ZELO AIS Firmware Upgrade:"},
      {Control::StaticTextStartDescription1, L"Please connect AIS device to PC by USB port."},
      {Control::StaticTextStartDescription2, L"Please power on the AIS device."},
      {Control::StaticTextStartDescription3,
       L"Check the AIS has booted successfully when the power indicator lights."},
      {Control::SpeedButtonStart, L"Start"},
      {Control::SpeedButtonExit1, L"Exit"},
      {Control::LabelProgressPersent, L"0%"},
  };
  for (const auto& c : shown) {
    EXPECT_TRUE(gui.Visible(c.control)) << upgrade::ControlName(c.control);
    EXPECT_EQ(gui.Text(c.control), c.caption) << upgrade::ControlName(c.control);
  }
  // The other pages' controls and the hidden labels are not shown.
  for (const Control hidden :
       {Control::OpenPort, Control::cbxComPort, Control::LabelFrmVerTitle,
        Control::SpeedButtonFrmVerWantToContinueYes, Control::LabelFrmUpgTitle,
        Control::SpeedButtonFrmUpgFinish, Control::lbl2ndAISUpgradeStatus}) {
    EXPECT_FALSE(gui.Visible(hidden)) << upgrade::ControlName(hidden);
  }
  EXPECT_EQ(gui.Text(Control::lblUpgradeStatus), L"");

  // F12 shows the log panes below the client height, and hides them again.
  const auto clientHeight = [] { return gGui.ClientSize().cy; };
  PostMessageW(gui.Window(), WM_KEYDOWN, VK_F12, 0);
  EXPECT_TRUE(gui.WaitFor([&] { return clientHeight() > 430; }, std::chrono::seconds(10)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(gui.Window(), win32gui::kMemoTxId)));
  PostMessageW(gui.Window(), WM_KEYDOWN, VK_F12, 0);
  EXPECT_TRUE(gui.WaitFor([&] { return clientHeight() == 430; }, std::chrono::seconds(10)));
}

// Start: the serial-port page in manual mode, with the six baud rates and
// 115200 selected.
TEST_F(GuiWindowTest, StartShowsTheSerialPortPage) {
  gui.Click(Control::SpeedButtonStart);
  ASSERT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::OpenPort); }, kStepLimit));
  EXPECT_FALSE(gui.Visible(Control::SpeedButtonStart));
  EXPECT_EQ(gui.Text(Control::LabelConnectDeviceTitle), L"Serial Port and Baud Rate Setting");
  EXPECT_EQ(gui.Text(Control::OpenPort), L"Continue");
  EXPECT_EQ(gui.Text(Control::SpeedButtonCancel), L"Cancel");
  EXPECT_EQ(SendMessageW(gui.Item(Control::RadioButtonConnectionModeManual), BM_GETCHECK, 0, 0),
            BST_CHECKED);
  EXPECT_EQ(gui.Items(Control::cbxBaudRate),
            (std::vector<std::wstring>{L"4800", L"9600", L"19200", L"38400", L"57600", L"115200"}));
  EXPECT_EQ(gui.Selected(Control::cbxBaudRate), 5);
  EXPECT_EQ(gui.Text(Control::StaticTextSerialPortNote1),
            L"Select appropriate serial port and baud rate!");
  EXPECT_TRUE(gui.Visible(Control::cbxComPort));
  EXPECT_FALSE(gui.Visible(Control::EditAutoDetectComPort));

  // Auto shows the automatic mode's boxes and notes; Manual brings the
  // lists back.
  gui.Click(Control::RadioButtonConnectionModeAuto);
  ASSERT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::EditAutoDetectComPort); }, kStepLimit));
  EXPECT_FALSE(gui.Visible(Control::cbxComPort));
  EXPECT_EQ(gui.Text(Control::StaticTextSerialPortNote1),
            L"Auto detect serial port and baud rate!");
  gui.Click(Control::RadioButtonConnectionModeManual);
  ASSERT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::cbxComPort); }, kStepLimit));
}

// A device that does not answer at the chosen rate: after 20 ticks
// "Serial port connection time out!" (caption "Error"), and the run stops
// while the box is open; the window is ready for another run.
TEST_F(GuiWindowTest, ManualRunTimesOut) {
  ASSERT_TRUE(gui.Visible(Control::OpenPort));
  gui.Type(Control::cbxComPort, L"COM7");
  gui.Select(Control::cbxBaudRate, 1);  // 9600: the device listens at 115200
  gui.Click(Control::OpenPort);
  std::optional<Box> box;
  gui.WaitFor([] { return false; }, kStepLimit, &box);
  ASSERT_TRUE(box.has_value()) << "no box within the time-out";
  // The message, then where the log of the run was saved.
  EXPECT_EQ(box->text.substr(0, box->text.find(L"\n\n")), L"Serial port connection time out!");
  EXPECT_NE(box->text.find(L"\n\nThe log was saved to "), std::wstring::npos) << box->text;
  EXPECT_EQ(box->caption, L"Error");
  // The run stops while the box is open: the next tick finds stage 0.
  EXPECT_TRUE(Gui::Poll([&] { return gui.Text(Control::OpenPort) == L"Continue"; },
                        std::chrono::seconds(10)));
  gui.Answer(*box, IDOK);
  EXPECT_FALSE(gui.OpenBox().has_value());
  EXPECT_TRUE(gui.Visible(Control::OpenPort));
  EXPECT_EQ(gui.Text(Control::OpenPort), L"Continue");
  EXPECT_EQ(gui.Text(Control::LabelConnectionStatus), L"Disconnect...");
  gui.Click(Control::SpeedButtonCancel);
  ASSERT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::SpeedButtonStart); }, kStepLimit));
}

// The whole upgrade in real time, from the checklist: both parts reach the
// device as the images hold them.
TEST_F(GuiWindowTest, UpgradesTheDeviceOnCom5) {
  ASSERT_TRUE(gui.ConnectTo(L"COM5"));
  EXPECT_EQ(gui.Text(Control::LabelFrmVerWantToContinue), L"Do you want to continue?");
  EXPECT_FALSE(gui.Text(Control::LabelFrmVerOriginal1).empty());
  gui.Click(Control::SpeedButtonFrmVerWantToContinueYes);
  std::optional<Box> box;
  EXPECT_TRUE(gui.WaitFor(
      [&] { return gui.Text(Control::StaticTextFrmUpgMessage1) == L"Firmware upgrade finished."; },
      kUpgradeLimit, &box))
      << (box ? box->text : L"no box");
  ASSERT_FALSE(box.has_value()) << box->text;
  EXPECT_TRUE(gui.Visible(Control::StaticTextFrmUpgMessage1));
  EXPECT_EQ(gui.Text(Control::LabelProgressPersent), L"100%");
  EXPECT_EQ(SendMessageW(gui.Item(Control::ProgressBar2), PBM_GETPOS, 0, 0), 100);
  ExpectPartsAsSent(gCom5Parts);
  ASSERT_TRUE(
      gui.WaitFor([&] { return gui.Enabled(Control::SpeedButtonFrmUpgFinish); }, kStepLimit));
  gui.Click(Control::SpeedButtonFrmUpgFinish);
  EXPECT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::SpeedButtonStart); }, kStepLimit));
}

// The line goes away after five blocks of the kernel: the failure is
// shown, and the window goes on answering.
TEST_F(GuiWindowTest, HangUpShowsItsMessage) {
  ASSERT_TRUE(gui.ConnectTo(L"COM6"));
  gui.Click(Control::SpeedButtonFrmVerWantToContinueYes);
  std::optional<Box> box;
  gui.WaitFor([] { return false; }, kUpgradeLimit, &box);
  ASSERT_TRUE(box.has_value()) << "no failure shown";
  const std::wstring first = box->text.substr(0, box->text.find(L"\n"));
  EXPECT_TRUE(first ==
                  L"Serial port disconnected! Please check the cable and the device, then try "
                  L"again." ||
              first == L"Command sending fail!")
      << first.c_str();
  EXPECT_NE(box->text.find(L"The log was saved to "), std::wstring::npos);
  gui.Answer(*box, IDOK);
  // Any further box of the same failure is acknowledged too.
  for (int i = 0; i < 3; ++i) {
    std::optional<Box> more;
    gui.WaitFor([] { return false; }, std::chrono::seconds(3), &more);
    if (!more) break;
    gui.Answer(*more, IDOK);
  }
  EXPECT_NE(gui.Text(Control::StaticTextFrmUpgMessage1), L"Firmware upgrade finished.");
  // The upgrade page keeps the line on how the run ended, where the device
  // was left and what to do, after the box's OK has cleared the part.
  const std::wstring lastRun = gui.Text(win32gui::kLastRunId);
  EXPECT_EQ(lastRun.rfind(L"Upgrade stopped (", 0), 0u) << lastRun.c_str();
  EXPECT_NE(lastRun.find(L"): kernel, block "), std::wstring::npos) << lastRun.c_str();
  EXPECT_NE(lastRun.find(L"run it again."), std::wstring::npos) << lastRun.c_str();
  // It answers at once.
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(gui.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result));
}

// After the hang-up, back to the checklist and a whole upgrade again.
TEST_F(GuiWindowTest, RunsAgainAfterTheHangUp) {
  if (gui.Enabled(Control::SpeedButtonFrmUpgFinish) &&
      gui.Visible(Control::SpeedButtonFrmUpgFinish)) {
    gui.Click(Control::SpeedButtonFrmUpgFinish);
  } else if (gui.Visible(Control::SpeedButtonCancel)) {
    gui.Click(Control::SpeedButtonCancel);
  }
  ASSERT_TRUE(gui.WaitFor([&] { return gui.Visible(Control::SpeedButtonStart); }, kStepLimit))
      << "not back on the checklist";
  ASSERT_TRUE(gui.ConnectTo(L"COM7"));
  // A new run has begun: the last one's line is gone.
  EXPECT_EQ(gui.Text(win32gui::kLastRunId), L"");
  gui.Click(Control::SpeedButtonFrmVerWantToContinueYes);
  std::optional<Box> box;
  EXPECT_TRUE(gui.WaitFor(
      [&] { return gui.Text(Control::StaticTextFrmUpgMessage1) == L"Firmware upgrade finished."; },
      kUpgradeLimit, &box))
      << (box ? box->text : L"no box");
  ExpectPartsAsSent(gCom7Parts);
}

// Exit asks first; OK closes the window.
TEST_F(GuiWindowTest, ExitAsksFirst) {
  PostMessageW(gui.Window(), WM_CLOSE, 0, 0);
  std::optional<Box> box;
  gui.WaitFor([] { return false; }, kStepLimit, &box);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, L"Exit!     ");
  EXPECT_EQ(box->text, L"Are you sure to exit?");
  gui.Answer(*box, IDCANCEL);
  EXPECT_TRUE(IsWindow(gui.Window()));
  PostMessageW(gui.Window(), WM_CLOSE, 0, 0);
  box.reset();
  gui.WaitFor([] { return false; }, kStepLimit, &box);
  ASSERT_TRUE(box.has_value());
  gui.Answer(*box, IDOK);
  EXPECT_TRUE(gui.WaitFor([&] { return !IsWindow(gui.Window()); }, kStepLimit));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: gui_window_test.exe FIRMWARE_FOLDER COM5_PARTS COM7_PARTS\n");
    return 2;
  }
  gFirmware = argv[1];
  gCom5Parts = argv[2];
  gCom7Parts = argv[3];
  return RUN_ALL_TESTS();
}
