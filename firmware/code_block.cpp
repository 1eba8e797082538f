/*
 * Writes a code block's 16-bit code sum for the 264-byte wire form, and PrepareWireBlock picks the
 * wire length from that.
 */
#include "firmware/code_block.h"

namespace firmware {

bool BlockSum16(std::uint8_t* block) {
  if (block == nullptr || !HasMagic(block) || BlockDataLength(block) > kDataAreaSize) return false;
  const std::uint16_t sum = SumCode(CodeBytes(block)).sum16;
  // Little-endian over the check byte: sum 0x1234 puts 0x34 at 262 and 0x12 at 263.
  block[kCheckOffset] = static_cast<std::uint8_t>(sum & 0xFF);
  block[kCheckOffset + 1] = static_cast<std::uint8_t>(sum >> 8);
  return true;
}

std::size_t PrepareWireBlock(BlockBuffer& block, bool withSum16) {
  if (!withSum16) return kBlockSize;
  return BlockSum16(block.data()) ? kWireBlockWithSum16 : 0;
}

}  // namespace firmware
