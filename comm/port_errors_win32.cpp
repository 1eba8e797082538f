// Windows: GetLastError() mapped to the kinds of port errors. A COM port is
// opened exclusively, so a port another program has open answers "access
// denied": that is the busy port, not a missing right.

#include <windows.h>

#include <string>

#include "comm/port_errors.h"

namespace comm {
namespace {

// Not every SDK names these two.
constexpr DWORD kNoSuchDevice = 433;       // ERROR_NO_SUCH_DEVICE
constexpr DWORD kElevationRequired = 740;  // ERROR_ELEVATION_REQUIRED

// The system's own words for `code`, without the line end and full stop
// FormatMessage puts after them.
std::string SystemMessage(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text != nullptr) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    message.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), n, nullptr,
                        nullptr);
  }
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "system error";
  return message + " (Windows error " + std::to_string(code) + ")";
}

}  // namespace

PortError BusyError(const std::string& port) {
  // Windows does not say which program has a port open.
  return BusyPortError(port, ERROR_ACCESS_DENIED, {});
}

PortError DescribeOpenError(const std::string& port, int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case kNoSuchDevice:
    case ERROR_DEVICE_NOT_CONNECTED:
      return MissingPortError(port, code);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: {
      PortError busy = BusyError(port);
      busy.Code = code;
      return busy;
    }
    case ERROR_PRIVILEGE_NOT_HELD:
    case kElevationRequired:
      return PermissionError(code, "Permission denied on " + port +
                                       ": Windows lets only an administrator open it; run this "
                                       "tool as administrator, or ask the administrator.");
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_HANDLE:
      return NotSerialError(port, code);
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_IO_DEVICE:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_OPERATION_ABORTED:
      return OtherPortError(port, code,
                            SystemMessage(code) +
                                ": the adapter or its driver does not answer. Plug the adapter "
                                "in again; if that does not help, reinstall its driver (Device "
                                "Manager, Ports (COM & LPT)).");
    default:
      return OtherPortError(port, code, SystemMessage(code) + ".");
  }
}

}  // namespace comm
