#pragma once
// Why a port could not be opened, in words the user can act on. Each
// system's error number is mapped to a closed set of kinds in one place
// (port_errors_posix.cpp, port_errors_win32.cpp); the messages of each kind
// are written once, here, for both.

#include <string>

namespace comm {

enum class PortErrorKind {
  None,
  NoSuchDevice,      // nothing by that name, or its device has gone
  PermissionDenied,  // the user may not open the device
  Busy,              // another program (or another port object) holds it
  NotASerialPort,    // the name is not a serial device
  Other,             // the driver or the system failed
};

struct PortError {
  PortErrorKind Kind = PortErrorKind::None;
  int Code = 0;         // the system's error number: errno, or GetLastError() on Windows
  std::string Message;  // one line, names the port and what to do
};

// The error for a failed open of `port` (a device path or a port name, as
// the user should read it) with the system's error number `code`.
PortError DescribeOpenError(const std::string& port, int code);

// The error for a port that opened but is held by someone else, naming the
// holder where the system tells.
PortError BusyError(const std::string& port);

// The messages of each kind. `holder` is "name (pid N)", or empty when the
// system does not tell; `advice` and `reason` are whole sentences.
PortError MissingPortError(const std::string& port, int code);
PortError BusyPortError(const std::string& port, int code, const std::string& holder);
PortError PermissionError(int code, const std::string& advice);
PortError NotSerialError(const std::string& port, int code);
PortError OtherPortError(const std::string& port, int code, const std::string& reason);

}  // namespace comm
