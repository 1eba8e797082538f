#pragma once
// This system's serial ports: the enumerator the port lists are built
// from, and how a port is named. One source file per system
// (system_ports_posix.cpp, system_ports_win32.cpp); the hot-plug notice
// (hotplug_monitor.h) picks its system's source the same way.

#include <filesystem>
#include <memory>
#include <string>

#include "comm/port_enumeration.h"

namespace comm {

// The system's present ports and their trial opens: sysfs on Linux, SetupAPI
// (with the SERIALCOMM registry list as its fallback) on Windows.
std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator();
// The same, reading the system's tables under `root` instead of `/` (on
// Linux its sys/class/tty and proc/consoles), so that a test can show a
// scan a machine of its own. Windows has no such tree and lists its own.
std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator(const std::filesystem::path& root);

// The name a port is listed and shown by, for a name the user typed:
// COM3 for com3 or \\.\COM3 on Windows; the name as typed on POSIX (ttyUSB0,
// or a path such as /dev/pts/3).
std::string PortListName(const std::string& typed);

// What the system opens for a listed name: /dev/ttyUSB0 for ttyUSB0 (an
// absolute path as it is) on POSIX, \\.\COM3 for COM3 on Windows.
std::string PortDevicePath(const std::string& name);

// How messages and reports name a port: its device path on POSIX
// (/dev/ttyUSB0), its listed name on Windows (COM3).
std::string PortDisplayName(const std::string& name);

}  // namespace comm
