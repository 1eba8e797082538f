#pragma once
// The USB serial adapters whose chip needs a driver of its maker's on
// Windows, by USB vendor and product id: which chip it is, and which
// driver to install. A present device with one of these ids and no COM port
// is an adapter whose driver is missing (Device Manager lists it under
// Other devices); `aisfw ports` and `aisfw doctor` name the driver.
//
// The ids are those the chips' makers assign, as the Linux kernel's USB
// serial drivers list them (drivers/usb/serial/ftdi_sio_ids.h, pl2303.h,
// cp210x.c, ch341.c). Adapters of the USB communications class need no
// driver of their own on Windows 10 and later, and are not listed.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace comm {

struct UsbSerialAdapter {
  std::uint16_t vendorId;
  std::uint16_t productId;
  std::string_view chip;    // "WCH CH340"
  std::string_view driver;  // what to install, as its maker names it
};

// Every adapter known, in one table.
std::span<const UsbSerialAdapter> UsbSerialAdapters();

// The adapter with these ids (four hexadecimal digits each, either case),
// if it is one of the table's.
std::optional<UsbSerialAdapter> FindUsbSerialAdapter(std::string_view vendorId,
                                                     std::string_view productId);

}  // namespace comm
