#include "harness/line_relay.h"

#include <algorithm>

namespace harness {

std::string Damaged(std::string bytes, LineFault fault) {
  const bool block = bytes.compare(0, 4, "C0DE") == 0;
  if (fault == LineFault::Cut) {
    if (block) return bytes.substr(0, bytes.size() / 2);
    std::string text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(0, (text.size() + 1) / 2);
  }
  if (fault != LineFault::Garbled || bytes.empty()) return bytes;
  if (block) {
    // A byte the block's checks cover: its first code byte, or for the end
    // block (no code) its magic.
    const unsigned low = bytes.size() > 5 ? static_cast<unsigned char>(bytes[4]) : 0u;
    const unsigned high = bytes.size() > 5 ? static_cast<unsigned char>(bytes[5]) : 0u;
    const unsigned length = (low | high << 8) & 0x0FFFu;
    const bool endBlock = length == 0;
    const std::size_t at = endBlock || bytes.size() <= 6 ? 1 : 6;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
  }
  // A character inside the line: a sentence's checksum no longer matches,
  // a text line reads as another.
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
  if (end == 0) return bytes;
  const std::size_t at = end / 2;
  bytes[at] = bytes[at] == '#' ? '%' : '#';
  return bytes;
}

std::string LineRelay::Pass(LineSide side, std::int64_t nowMs, std::string_view bytes) {
  Side& s = Of(side);
  if (side == LineSide::ToDevice) return Item(s, side, nowMs, std::string(bytes));
  // The device's lines, an item each; a line not yet ended waits for its end.
  s.partial.append(bytes);
  std::string out;
  for (std::size_t lf; (lf = s.partial.find('\n')) != std::string::npos;) {
    std::string line = s.partial.substr(0, lf + 1);
    s.partial.erase(0, lf + 1);
    out += Item(s, side, nowMs, std::move(line));
  }
  return out;
}

std::string LineRelay::Item(Side& s, LineSide side, std::int64_t nowMs, std::string bytes) {
  const std::size_t index = s.items++;
  if (tap) tap({side, index, nowMs, bytes});
  if (side == side_ && index == index_ && !played_) {
    played_ = true;
    switch (fault_) {
      case LineFault::Lost:
        bytes.clear();
        break;
      case LineFault::Garbled:
      case LineFault::Cut:
        bytes = Damaged(std::move(bytes), fault_);
        break;
      case LineFault::Doubled:
        bytes += bytes;
        break;
      case LineFault::Delayed:
        s.stalledUntil = nowMs + kDelayMs;
        break;
      case LineFault::Restart:
        restartDue_ = true;
        break;
      case LineFault::None:
        break;
    }
  }
  // A line that stalls holds what comes after, in order.
  if (nowMs < s.stalledUntil || !s.held.empty()) {
    s.held.push_back({std::max(s.stalledUntil, nowMs), std::move(bytes)});
    return {};
  }
  return bytes;
}

std::string LineRelay::Due(LineSide side, std::int64_t nowMs) {
  Side& s = Of(side);
  std::string out;
  while (!s.held.empty() && s.held.front().due <= nowMs) {
    out += s.held.front().bytes;
    s.held.pop_front();
  }
  return out;
}

}  // namespace harness
