#pragma once
// Windows: device notices from WM_DEVICECHANGE, received by a message-only
// window of the monitor's own, registered for the COM-port interface class.

#include <windows.h>

namespace comm {

// The COM-port device interface class {86E0D1E0-8089-11D0-9CE4-08003E301F73}
// and the Ports device setup class {4D36E978-E325-11CE-BFC1-08002BE10318}.
inline constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
inline constexpr GUID kPortsSetupClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// True when a WM_DEVICECHANGE message (its event and its broadcast header)
// tells of a serial port arriving or removed: a device interface of the
// COM-port or the Ports class, or a port itself (DBT_DEVTYP_PORT).
bool IsPortDeviceChange(WPARAM event, LPARAM header);

}  // namespace comm
