/*
 * Converts between signed 16-bit samples and RPD data bytes. A 16-bit round trip is exact, while
 * an 8-bit one keeps only the upper byte: 1000 is stored as 131 and comes back as 768.
 */
#include "tools/rpd_samples.h"

namespace rpd {

std::vector<std::uint8_t> EncodeData(const Samples& samples, bool sixteenBit) {
  const bool stereo = samples.channels == 2;
  std::vector<std::uint8_t> data;
  data.reserve(samples.values.size() * (sixteenBit ? 2 : 1));
  for (const short value : samples.values) {
    // Moves -32768..32767 to 0..65535, so silence is 32768.
    const auto offset = static_cast<std::uint16_t>(value + 32768);  // unsigned samples
    if (!sixteenBit) {
      data.push_back(static_cast<std::uint8_t>(offset >> 8));
      continue;
    }
    const auto word = stereo ? offset : static_cast<std::uint16_t>(value);
    data.push_back(static_cast<std::uint8_t>(word & 0xFF));
    data.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return data;
}

void DecodeData(const Header& header, const std::uint8_t* bytes, std::size_t count,
                std::vector<short>& out) {
  if (!IsSixteenBit(header)) {
    for (std::size_t i = 0; i < count; ++i)
      out.push_back(static_cast<short>((bytes[i] - 128) * 256));
    return;
  }
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const auto word = static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    // Flipping the top bit undoes the offset of stereo data: the word 0x8000 becomes 0.
    out.push_back(static_cast<short>(header.stereo ? word ^ 0x8000 : word));
  }
}

}  // namespace rpd
