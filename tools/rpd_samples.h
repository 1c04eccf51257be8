// Sound data as 16-bit samples, and the bytes an RPD file holds for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/rpd_format.h"

namespace rpd {

// Samples with their channels interleaved.
struct Samples {
  int channels = 1;
  std::uint32_t framesPerSecond = 0;
  std::vector<short> values;

  std::size_t Frames() const { return values.size() / static_cast<std::size_t>(channels); }
};

// The RPD data of `samples`: unsigned 8-bit bytes, or 16-bit little-endian words as
// the card takes them (unsigned for stereo, signed for mono).
std::vector<std::uint8_t> EncodeData(const Samples& samples, bool sixteenBit);

// Appends the samples of `count` data bytes of a file with this header to `out`; a
// 16-bit file's odd last byte is left out. The caller keeps whole frames.
void DecodeData(const Header& header, const std::uint8_t* bytes, std::size_t count,
                std::vector<short>& out);

}  // namespace rpd
