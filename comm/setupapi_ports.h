#pragma once
// Windows: the serial port devices the system knows, from SetupAPI (the
// present devices of the Ports class), and the registry's list of serial
// ports (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), the fallback where SetupAPI
// lists none.

#include <string>
#include <vector>

#include "comm/com_port_names.h"
#include "comm/usb_serial_adapters.h"

namespace comm {

struct PortDevice {
  std::string name;          // COM3
  std::string friendlyName;  // USB Serial Port (COM3)
  std::string description;   // USB Serial Port
  std::string hardwareId;    // USB\VID_0403&PID_6001&REV_0600
  std::string instanceId;    // USB\VID_0403&PID_6001\A10K3XYZ
  std::string service;       // the driver's service: FTDIBUS, usbser, Serial
  std::string manufacturer;
  // Empty when the driver runs the device; what Device Manager would show
  // otherwise.
  std::string problem;
};

// The present devices of the Ports class that carry a COM port (its
// PortName, else the COM number of its friendly name); false when the class
// cannot be listed.
bool ListPortDevices(std::vector<PortDevice>& devices);

// A present USB device with the ids of a known serial adapter
// (usb_serial_adapters.h) that has no COM port because no driver runs it:
// Device Manager shows it under Other devices.
struct DriverlessDevice {
  UsbSerialAdapter adapter;  // the chip and its driver
  UsbIds ids;                // 1A86, 7523
  std::string instanceId;    // USB\VID_1A86&PID_7523\5&1A2B3C4D&0&2
  std::string description;   // as the device names itself
  std::string problem;       // what Device Manager would show; may be empty
};

// The present USB devices of known serial adapters that no driver runs
// (no driver service, or a problem code) and that are no COM port; false
// when the USB devices cannot be listed.
bool ListDriverlessAdapters(std::vector<DriverlessDevice>& devices);

// The port names listed under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM; false when
// the key cannot be read.
bool ListSerialCommNames(std::vector<std::string>& names);

// The present ports: the Ports class's, or SERIALCOMM's when that lists none.
bool ListPresentPortNames(std::vector<std::string>& names);

}  // namespace comm
