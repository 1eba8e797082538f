// Windows' names for serial ports, read from the texts the system keeps.
// Pure text work, checked on every system; the rows are the forms Windows
// and its drivers write.

#include "comm/com_port_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace comm {
namespace {

TEST(ComPortNumber, IsTheNumberAfterTheFirstComOfAFriendlyName) {
  struct Row {
    const char* text;
    std::optional<int> number;
  };
  const Row rows[] = {
      {"USB Serial Port (COM3)", 3},
      {"Communications Port (COM12)", 12},
      {"Prolific USB-to-Serial Comm Port (COM1)", 1},  // "Comm" is no "COM"
      {"COM 7 (COM9)", 7},                             // blanks may lead; the first "COM" counts
      {"Virtual port (COM+5)", 5},                     // a sign may lead
      {"Bluetooth link (COM10)x(COM11)", 10},          // read up to the first ")"
      {"ECP Printer Port (LPT1)", std::nullopt},       // no "COM": no number
      {"Odd device (COM)5", std::nullopt},             // the ")" ends the text before the digits
      {"Port (COM-2)", std::nullopt},                  // not a port number
      {"Port (COM0)", std::nullopt},
      {"Port (COM99999999999)", std::nullopt},  // does not fit
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(ComPortNumber(row.text), row.number) << row.text;
}

TEST(ComPortListName, TakesEveryFormAPortIsTypedIn) {
  struct Row {
    const char* typed;
    const char* listed;
  };
  const Row rows[] = {
      {"COM3", "COM3"},        {"com3", "COM3"},   {"\\\\.\\COM10", "COM10"},
      {"\\\\?\\com4", "COM4"}, {"CNCA0", "CNCA0"}, {"\\\\.\\CNCA0", "CNCA0"},
      {"COM", "COM"},          {"COMx1", "COMx1"},
  };
  for (const Row& row : rows) EXPECT_EQ(ComPortListName(row.typed), row.listed) << row.typed;
}

// \\.\ reaches COM10 and above, which a bare name does not.
TEST(ComPortDevicePath, IsTheDeviceNamespaceForm) {
  EXPECT_EQ(ComPortDevicePath("COM3"), "\\\\.\\COM3");
  EXPECT_EQ(ComPortDevicePath("COM10"), "\\\\.\\COM10");
  EXPECT_EQ(ComPortDevicePath("\\\\.\\COM10"), "\\\\.\\COM10");
}

TEST(UsbIds, AreReadFromHardwareAndInstanceIds) {
  struct Row {
    const char* id;
    const char* vendor;
    const char* product;
  };
  const Row rows[] = {
      {"USB\\VID_0403&PID_6001&REV_0600", "0403", "6001"},
      {"FTDIBUS\\VID_0403+PID_6015+DK0AB1CDA\\0000", "0403", "6015"},
      {"USB\\vid_067b&pid_2303\\5&1c2f3&0&2", "067B", "2303"},
      {"ACPI\\PNP0501\\1", "", ""},      // a built-in UART
      {"USB\\VID_04&PID_6001", "", ""},  // not four hex digits
      {"USB\\VID_0403&PID_60G1", "", ""},
  };
  for (const Row& row : rows) {
    const UsbIds ids = UsbIdsIn(row.id);
    EXPECT_EQ(ids.vendorId, row.vendor) << row.id;
    EXPECT_EQ(ids.productId, row.product) << row.id;
  }
}

TEST(UsbSerialNumber, IsTheInstanceIdsOwnPartOnly) {
  struct Row {
    const char* instanceId;
    const char* serial;
  };
  const Row rows[] = {
      {"USB\\VID_0403&PID_6001\\A10K3XYZ", "A10K3XYZ"},
      {"FTDIBUS\\VID_0403+PID_6001+A10K3XYZA\\0000", "A10K3XYZ"},  // without the port letter
      {"USB\\VID_067B&PID_2303\\5&1C2F3&0&2", ""},  // made up by Windows: no serial number
      {"ACPI\\PNP0501\\1", ""},
      {"USB\\VID_0403&PID_6001", ""},
      {"FTDIBUS\\VID_0403+PID_6001\\0000", ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(UsbSerialNumberIn(row.instanceId), row.serial) << row.instanceId;
}

}  // namespace
}  // namespace comm
