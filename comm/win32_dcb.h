#pragma once
// Windows: the component's line settings as a device control block and its
// time-outs. Pure functions on the Win32 records, so the mapping is checked
// without a port (tests/comm/win32_dcb_test.cpp, under Wine).

#include <windows.h>

#include <cstdint>

#include "comm/serial_platform.h"

namespace comm {

// The line as a port is opened: raw bytes and no flow control (binary, no
// XON/XOFF, no CTS or DSR handshake, DTR and RTS on, no abort on an error),
// whatever the previous program left. fcDefault keeps this.
void MakeRawLine(DCB& dcb);

// Writes `settings` into `dcb`: rate, parity, stop bits, byte size, the five
// characters, XonLim and XoffLim 1024, the five option flags, and the flow
// control other than fcDefault. Every other field keeps its value.
void MapLineSettings(const LineSettings& settings, DCB& dcb);

// A read returns at once with what is queued, or waits at most a second for
// the first byte; a write may take twice its time on the line, plus a
// second, so even 110 bit/s completes the writes the tool makes.
COMMTIMEOUTS PortTimeouts(std::uint32_t bitsPerSecond);

}  // namespace comm
