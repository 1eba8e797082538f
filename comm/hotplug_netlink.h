#pragma once
// Linux: the kernel's device events, as udev's "kernel" monitor reads them.

#include <cstddef>

namespace comm {

// True when a kernel device event (netlink uevent: "action@devpath" then
// NUL-separated KEY=value pairs) adds or removes a tty device.
bool IsTtyAddOrRemove(const char* message, std::size_t length);

}  // namespace comm
