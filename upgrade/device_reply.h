#pragma once
// The device's answers in its DBG sentences: a reply code and a value. Only
// the line parsing (CommandChannel) writes them; the engine reads them and
// sets one aside when it starts waiting for the next.

#include <array>
#include <cstddef>
#include <cstdint>

namespace upgrade {

// The reply codes the engine acts on; any other code is ignored.
enum class ReplyCode : std::int16_t {
  Part = 3,     // the part the device is ready for: 1 kernel, 2 application
  Block = 104,  // a block's acknowledgement (its number) or one of the values below
};
inline constexpr std::array kReplyCodes = {ReplyCode::Part, ReplyCode::Block};

constexpr std::size_t ReplyIndex(ReplyCode code) {
  for (std::size_t i = 0; i < kReplyCodes.size(); ++i)
    if (kReplyCodes[i] == code) return i;
  return kReplyCodes.size();
}
static_assert(ReplyIndex(ReplyCode::Part) < kReplyCodes.size() &&
              ReplyIndex(ReplyCode::Block) < kReplyCodes.size());

// The device's requests and verdicts under ReplyCode::Block, beside block
// numbers.
inline constexpr std::int32_t kReplyRepeat = -1;
inline constexpr std::int32_t kReplyAskSum = -8889;
inline constexpr std::int32_t kReplyProgrammed = -8888;
inline constexpr std::int32_t kReplyProgramFailed = -4444;
inline constexpr std::int32_t kReplyChecksumError = -4445;

// "No part": a part reply set aside, or the device's own -1.
inline constexpr std::int32_t kNoPart = -1;

struct DeviceReply {
  ReplyCode code = ReplyCode::Block;
  // The last value the device sent under `code`; -1 before any.
  std::int32_t value = -1;
  // It came in after the engine last set the reply aside.
  bool fresh = false;
};

}  // namespace upgrade
