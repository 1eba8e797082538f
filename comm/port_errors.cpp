/*
 * Builds the PortError values that open failures report, each pairing a kind and the system's code
 * with the message shown to the user. Only the permission error takes its message as given; the
 * others build it from the port's name.
 */
#include "comm/port_errors.h"

namespace comm {

PortError MissingPortError(const std::string& port, int code) {
  return {PortErrorKind::NoSuchDevice, code,
          "No such serial port: " + port + " does not exist or its device has been unplugged."};
}

// With no holder known, the message names another program.
PortError BusyPortError(const std::string& port, int code, const std::string& holder) {
  return {PortErrorKind::Busy, code,
          "Serial port " + port + " is busy: it is held by " +
              (holder.empty() ? std::string("another program") : holder) +
              ". Close that program and try again."};
}

PortError PermissionError(int code, const std::string& advice) {
  return {PortErrorKind::PermissionDenied, code, advice};
}

PortError NotSerialError(const std::string& port, int code) {
  return {PortErrorKind::NotASerialPort, code, port + " is not a serial port."};
}

PortError OtherPortError(const std::string& port, int code, const std::string& reason) {
  return {PortErrorKind::Other, code, "Cannot open serial port " + port + ": " + reason};
}

}  // namespace comm
