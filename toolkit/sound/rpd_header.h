// The RPD sound file: a 47-byte header and the raw samples the player sends to the
// sound card. Only the play command (byte 5), the stereo byte (6) and the sample rate
// (7-8, little-endian) mean anything; our tools write zeros everywhere else. The
// player and the converters read the header through here alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rpd {

inline constexpr std::size_t kHeaderSize = 47;
// The DSP command for one block of plain unsigned 8-bit samples.
inline constexpr std::uint8_t kPlay8Bit = 0x14;
// Not a DSP command: the data are 16-bit little-endian samples.
inline constexpr std::uint8_t kSixteenBit = 0xB6;

struct Header {
  std::uint8_t playCommand = kPlay8Bit;
  bool stereo = false;
  std::uint16_t sampleRate = 0;  // as the player reads it; see FramesPerSecond
};

inline std::array<std::uint8_t, kHeaderSize> EncodeHeader(const Header& header) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  bytes[5] = header.playCommand;
  bytes[6] = header.stereo ? 1 : 0;
  bytes[7] = static_cast<std::uint8_t>(header.sampleRate & 0xFF);
  bytes[8] = static_cast<std::uint8_t>(header.sampleRate >> 8);
  return bytes;
}

inline Header DecodeHeader(const std::array<std::uint8_t, kHeaderSize>& bytes) {
  return {bytes[5], bytes[6] == 1, static_cast<std::uint16_t>(bytes[7] | bytes[8] << 8)};
}

inline bool IsSixteenBit(const Header& header) {
  return header.playCommand == kSixteenBit;
}

inline int Channels(const Header& header) {
  return header.stereo ? 2 : 1;
}

// What the card makes of the header's rate: 8-bit data play one sample of either channel
// per tick of the rate, so stereo frames come at half of it; for 16-bit data the player
// sets the card's output rate to twice the header's rate.
inline std::uint32_t FramesPerSecond(const Header& header) {
  if (IsSixteenBit(header)) return 2u * header.sampleRate;
  return header.sampleRate / static_cast<std::uint32_t>(Channels(header));
}

// The header rate that plays `frames` per second; 0 when none fits in 16 bits.
inline std::uint16_t HeaderRate(bool sixteenBit, int channels, std::uint32_t frames) {
  const std::uint32_t rate =
      sixteenBit ? frames / 2 : frames * static_cast<std::uint32_t>(channels);
  return rate > 0xFFFF ? 0 : static_cast<std::uint16_t>(rate);
}

// The player raises a header rate below this one to it (its 8-bit time constant would
// be 0).
inline constexpr std::uint32_t kLowestRate = 3907;
// The fastest the card plays: 8-bit bytes a second of its high-speed output, and its
// highest output rate, which 16-bit data reach at half of it in the header.
inline constexpr std::uint32_t kHighest8BitBytes = 44100, kHighest16BitFrames = 45000;

// The frames a second a sound of this kind plays at as it stands.
struct FrameRange {
  std::uint32_t low = 0, high = 0;
};
inline FrameRange PlayableFrames(bool sixteenBit, int channels) {
  if (sixteenBit) return {2 * kLowestRate, kHighest16BitFrames};
  const auto c = static_cast<std::uint32_t>(channels);
  return {(kLowestRate + c - 1) / c, kHighest8BitBytes / c};
}

}  // namespace rpd
