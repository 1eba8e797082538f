#pragma once
// Test helpers: a sentence with its checksum and line end added, and the
// "empty" markers of the record's signed fields.

#include <array>
#include <cstdint>
#include <string>

#include "nmea/framing.h"
#include "nmea/sentence_bodies.h"

namespace nmea::testing_support {

inline constexpr auto kEmptyI8 = static_cast<std::int8_t>(kEmptyByte);
inline constexpr auto kEmptyI32 = static_cast<std::int32_t>(kEmptyU32);

inline std::string Sentence(const std::string& text) {
  std::array<char, 512> buffer{};
  text.copy(buffer.data(), buffer.size() - 8);
  if (!AppendChecksum(buffer)) return {};
  return buffer.data();
}

}  // namespace nmea::testing_support
