/*
 * Owns the zero-filled megabyte and hands out blocks of it, first fit, in paragraphs of 16 bytes.
 */
#include "platform/machine/conventional_memory.h"

#include <algorithm>

namespace platform {

ConventionalMemory::ConventionalMemory()
    : storage_(std::make_unique<std::array<std::uint8_t, kSize>>()), bytes_(*storage_) {
  bytes_.fill(0);
}

std::uint16_t ConventionalMemory::Allocate(std::uint32_t bytes) {
  // Rounds up, so 17 bytes take 2 paragraphs.
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  if (paragraphs == 0) return 0;
  std::uint32_t candidate = kFirstFreeSegment;
  // The map is sorted by segment, so candidate is the end of the blocks passed so far and the
  // first gap that fits wins.
  for (const auto& [segment, size] : blocks_) {
    if (candidate + paragraphs <= segment) break;
    candidate = std::max<std::uint32_t>(candidate, segment + size);
  }
  if (candidate + paragraphs > kEndSegment) return 0;
  const auto segment = static_cast<std::uint16_t>(candidate);
  blocks_[segment] = paragraphs;
  return segment;
}

void ConventionalMemory::Free(std::uint16_t segment) {
  blocks_.erase(segment);
}

}  // namespace platform
