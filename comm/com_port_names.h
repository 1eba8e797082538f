#pragma once
// Windows names of serial ports, read from the texts the system keeps: the
// COM number in a friendly name ("USB Serial Port (COM3)"), the name typed
// in any of its forms, the USB ids in a hardware id and the serial number in
// an instance id. Pure text work, so it is checked on every system;
// setupapi_ports.cpp and system_ports_win32.cpp use it.

#include <optional>
#include <string>
#include <string_view>

namespace comm {

// The port number after the first "COM" of `text`, read up to the next ")":
// blanks and a sign may lead, digits run to the first other character.
// None when there is no "COM", no digit, or the number is not positive.
std::optional<int> ComPortNumber(std::string_view text);

// The listed name of a port typed as COM3, com3, \\.\COM3 or \\?\COM3:
// "COM3". Any other name loses only its \\.\ prefix (a virtual port's own
// name such as CNCA0 is kept as it is).
std::string ComPortListName(std::string_view typed);

// The device the system opens for a listed name: \\.\COM3 (the form that
// also reaches COM10 and above).
std::string ComPortDevicePath(std::string_view name);

// USB vendor and product ids (four hex digits each, upper case) from a
// hardware or instance id such as USB\VID_0403&PID_6001&REV_0600 or
// FTDIBUS\VID_0403+PID_6001+A10K3XYZA\0000; empty when it names none.
struct UsbIds {
  std::string vendorId;
  std::string productId;
};
UsbIds UsbIdsIn(std::string_view id);

// The serial number in a device instance id: the last part of
// USB\VID_0403&PID_6001\A10K3XYZ, or the third field of an FTDI bus id
// FTDIBUS\VID_0403+PID_6001+A10K3XYZA\0000 without its port letter. Empty
// when the id holds none (an id Windows made up itself carries an '&').
std::string UsbSerialNumberIn(std::string_view instanceId);

}  // namespace comm
