// The first megabyte of the PC's memory, addressed by segment and offset.
//
// Drivers that are handed far pointers (the mouse driver's cursor masks, the DMA
// controller's buffers) read from here; DOS hands out blocks of it by paragraphs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace platform {

class ConventionalMemory {
 public:
  static constexpr std::uint32_t kSize = 0x100000;
  static constexpr std::uint16_t kFirstFreeSegment = 0x1000;
  static constexpr std::uint16_t kEndSegment = 0xA000;  // display memory starts here

  ConventionalMemory();

  static std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return (std::uint32_t{segment} << 4) + offset;
  }
  // Addresses past the first megabyte wrap around, as on an 8086.
  std::uint8_t* At(std::uint32_t linear) { return &bytes_[linear % kSize]; }
  std::uint8_t* At(std::uint16_t segment, std::uint16_t offset) {
    return At(Linear(segment, offset));
  }
  std::uint16_t ReadWord(std::uint32_t linear) {
    return static_cast<std::uint16_t>(*At(linear) | (*At(linear + 1) << 8));
  }

  // DOS memory blocks: the segment of a new block of at least `bytes`, or 0 when
  // no free block is large enough. Blocks are kept on paragraph boundaries.
  std::uint16_t Allocate(std::uint32_t bytes);
  void Free(std::uint16_t segment);

 private:
  std::unique_ptr<std::array<std::uint8_t, kSize>> storage_;
  std::array<std::uint8_t, kSize>& bytes_;
  std::map<std::uint16_t, std::uint32_t> blocks_;  // segment -> paragraphs
};

}  // namespace platform
