/*
 * A fixed table of USB serial adapters, each row holding vendor id, product id, chip name and
 * driver text, with a lookup over it. FindUsbSerialAdapter parses two four-digit hex id strings
 * and searches the table row by row. The table is checked at compile time so that no
 * vendor/product pair appears twice, which makes any match unique whatever the row order.
 * UsbSerialAdapters exposes the whole table read-only.
 */
#include "comm/usb_serial_adapters.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace comm {
namespace {

// Each maker's driver, as the maker names it, with its service name (what
// `aisfw ports` shows as the driver once it runs the adapter).
constexpr std::string_view kFtdiDriver =
    "FTDI's VCP driver (CDM, service FTDIBUS), from Windows Update or FTDI";
// Rows share these texts by value, so a driver's wording is changed in one place for every chip it
// serves.
constexpr std::string_view kProlificDriver =
    "Prolific's PL2303 driver (service Ser2pl64), from Windows Update or Prolific";
constexpr std::string_view kSiliconLabsDriver =
    "Silicon Labs' CP210x VCP driver (service silabser), from Windows Update or Silicon Labs";
constexpr std::string_view kWchDriver =
    "WCH's CH341SER driver (service CH341SER_A64), from Windows Update or WCH";

// The lookup stops at the first match, but the uniqueness check below makes row order irrelevant;
// a row added with a pair already listed stops the build.
constexpr std::array kAdapters = {
    // FTDI (ftdi_sio_ids.h)
    UsbSerialAdapter{0x0403, 0x6001, "FTDI FT232R/FT232BM", kFtdiDriver},
    UsbSerialAdapter{0x0403, 0x6010, "FTDI FT2232", kFtdiDriver},
    UsbSerialAdapter{0x0403, 0x6011, "FTDI FT4232H", kFtdiDriver},
    UsbSerialAdapter{0x0403, 0x6014, "FTDI FT232H", kFtdiDriver},
    UsbSerialAdapter{0x0403, 0x6015, "FTDI FT-X (FT230X, FT231X)", kFtdiDriver},
    // Prolific (pl2303.h), and ATEN's UC-232A, a PL2303 inside
    UsbSerialAdapter{0x067B, 0x2303, "Prolific PL2303", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23A3, "Prolific PL2303GC", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23B3, "Prolific PL2303GB", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23C3, "Prolific PL2303GT", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23D3, "Prolific PL2303GL", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23E3, "Prolific PL2303GE", kProlificDriver},
    UsbSerialAdapter{0x067B, 0x23F3, "Prolific PL2303GS", kProlificDriver},
    UsbSerialAdapter{0x0557, 0x2008, "ATEN UC-232A (Prolific PL2303)", kProlificDriver},
    // Silicon Labs (cp210x.c)
    UsbSerialAdapter{0x10C4, 0xEA60, "Silicon Labs CP2102/CP2102N/CP2104", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA61, "Silicon Labs CP210x", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA63, "Silicon Labs CP210x", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA70, "Silicon Labs CP2105", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA71, "Silicon Labs CP2108", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA7A, "Silicon Labs CP2105", kSiliconLabsDriver},
    UsbSerialAdapter{0x10C4, 0xEA7B, "Silicon Labs CP2108", kSiliconLabsDriver},
    // WCH (ch341.c), under its current and its earlier vendor id
    UsbSerialAdapter{0x1A86, 0x7523, "WCH CH340", kWchDriver},
    UsbSerialAdapter{0x1A86, 0x7522, "WCH CH340K", kWchDriver},
    UsbSerialAdapter{0x1A86, 0x5523, "WCH CH341", kWchDriver},
    UsbSerialAdapter{0x4348, 0x5523, "WCH CH341", kWchDriver},
};

// One row per pair of ids.
constexpr bool IdsUnique() {
  // Compares every pair of rows once, i against each later j, at compile time, so the check costs
  // nothing at run time.
  for (std::size_t i = 0; i < kAdapters.size(); ++i) {
    for (std::size_t j = i + 1; j < kAdapters.size(); ++j) {
      if (kAdapters[i].vendorId == kAdapters[j].vendorId &&
          kAdapters[i].productId == kAdapters[j].productId)
        return false;
    }
  }
  return true;
}
static_assert(IdsUnique(), "an adapter is listed twice");

// Accepts exactly four hex digits of either case. "7523" gives 0x7523. "523" fails the size test.
// "75G3" parses only "75", so end stops short and it is rejected. A "0x" prefix stops at the x and
// is rejected the same way. Four digits cannot overflow 16 bits.
std::optional<std::uint16_t> Hex16(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const UsbSerialAdapter> UsbSerialAdapters() { return kAdapters; }

// An empty or malformed id on either side gives nullopt before any search. A match returns a copy
// of the row.
std::optional<UsbSerialAdapter> FindUsbSerialAdapter(std::string_view vendorId,
                                                     std::string_view productId) {
  const std::optional<std::uint16_t> vendor = Hex16(vendorId);
  const std::optional<std::uint16_t> product = Hex16(productId);
  if (!vendor || !product) return std::nullopt;
  const auto* found = std::find_if(kAdapters.begin(), kAdapters.end(), [&](const auto& adapter) {
    return adapter.vendorId == *vendor && adapter.productId == *product;
  });
  if (found == kAdapters.end()) return std::nullopt;
  return *found;
}

}  // namespace comm
