/*
 * Reads Windows port texts with four small string helpers (a case-blind prefix test, a hex check,
 * upper-casing and a splitter) that feed the five public readers. Each reader takes a string_view
 * and returns a new string, or an empty or absent result when the text does not match, so callers
 * test for empty instead of catching errors.
 */
#include "comm/com_port_names.h"

#include <cctype>
#include <climits>
#include <vector>

namespace comm {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool IsHex(std::string_view text) {
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  // Empty text counts as not hex, though HexAfter always hands over exactly four characters.
  return !text.empty();
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The four hex digits after `key` (VID_ or PID_), anywhere in `id`.
std::string HexAfter(std::string_view id, std::string_view key) {
  // The bound keeps the key plus four digits inside id, so substr never comes up short; for
  // USB\VID_0403&PID_6001 with key VID_ the match at 4 gives 0403.
  for (std::size_t at = 0; at + key.size() + 4 <= id.size(); ++at) {
    if (StartsWithNoCase(id.substr(at), key) && IsHex(id.substr(at + key.size(), 4)))
      return Upper(id.substr(at + key.size(), 4));
  }
  return {};
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // Empty parts are kept for adjacent or trailing separators, so a part's index follows the
    // separator count; npos as the length takes the rest.
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::optional<int> ComPortNumber(std::string_view text) {
  const std::size_t com = text.find("COM");
  if (com == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(com + 3);
  // Cuts at the first ')' so "USB Serial Port (COM3)" leaves "3"; with no ')' find gives npos and
  // the whole rest stays.
  rest = rest.substr(0, rest.find(')'));
  std::size_t at = 0;
  while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
  bool negative = false;
  if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) negative = rest[at++] == '-';
  long long value = 0;
  std::size_t digits = 0;
  for (; at < rest.size() && rest[at] >= '0' && rest[at] <= '9'; ++at, ++digits) {
    value = value * 10 + (rest[at] - '0');
    // Checked after each digit, so the long long cannot overflow and anything above INT_MAX gives
    // none.
    if (value > INT_MAX) return std::nullopt;
  }
  // A minus sign, no digits or a zero all give none: COM-2 and COM0 are both refused.
  if (digits == 0 || negative || value == 0) return std::nullopt;
  return static_cast<int>(value);
}

std::string ComPortListName(std::string_view typed) {
  if (StartsWithNoCase(typed, "\\\\.\\") || StartsWithNoCase(typed, "\\\\?\\"))
    typed.remove_prefix(4);
  // size > 3 keeps a bare COM from passing; only an all-digit tail is rebuilt, so com3 becomes
  // COM3 while comX comes back as typed.
  if (StartsWithNoCase(typed, "COM") && typed.size() > 3) {
    const std::string_view digits = typed.substr(3);
    bool allDigits = true;
    for (const char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
    if (allDigits) return "COM" + std::string(digits);
  }
  return std::string(typed);
}

std::string ComPortDevicePath(std::string_view name) {
  // A name that already carries either prefix passes through, so the prefix is never doubled.
  if (StartsWithNoCase(name, "\\\\.\\") || StartsWithNoCase(name, "\\\\?\\"))
    return std::string(name);
  return "\\\\.\\" + std::string(name);
}

UsbIds UsbIdsIn(std::string_view id) {
  UsbIds ids{HexAfter(id, "VID_"), HexAfter(id, "PID_")};
  // Both ids must be found; one alone gives an empty pair.
  if (ids.vendorId.empty() || ids.productId.empty()) return {};
  return ids;
}

std::string UsbSerialNumberIn(std::string_view instanceId) {
  const std::vector<std::string_view> parts = Split(instanceId, '\\');
  if (parts.size() < 3) return {};
  if (StartsWithNoCase(parts[0], "FTDIBUS")) {
    // VID_0403+PID_6001+A10K3XYZA: the serial number and the port letter.
    const std::vector<std::string_view> fields = Split(parts[1], '+');
    if (fields.size() < 3 || fields[2].size() < 2) return {};
    // Drops the last character, the port letter: A10K3XYZA gives A10K3XYZ; a field shorter than
    // two characters gives empty.
    return std::string(fields[2].substr(0, fields[2].size() - 1));
  }
  if (!StartsWithNoCase(parts[0], "USB")) return {};
  const std::string_view last = parts[2];
  // An '&' marks an id the system made up, so no serial number is returned.
  if (last.empty() || last.find('&') != std::string_view::npos) return {};
  return std::string(last);
}

}  // namespace comm
