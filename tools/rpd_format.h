// What the converters tell of an RPD sound: its length and its header's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "toolkit/sound/rpd_header.h"

namespace rpd {

// How long `dataBytes` of sound data play, in seconds.
inline double Seconds(const Header& header, std::size_t dataBytes) {
  const std::uint32_t fps = FramesPerSecond(header);
  const std::size_t frameBytes =
      (IsSixteenBit(header) ? 2u : 1u) * static_cast<std::size_t>(Channels(header));
  return fps == 0 ? 0.0 : static_cast<double>(dataBytes / frameBytes) / fps;
}

// The header's fields and the sound's length, a line each.
inline std::string Describe(const Header& header, std::size_t dataBytes) {
  char text[256];
  std::snprintf(text, sizeof text,
                "play command: 0x%02X (%s samples)\n"
                "channels:     %s\n"
                "sample rate:  %u (%u frames a second)\n"
                "sound data:   %zu bytes, %.3f s\n",
                header.playCommand, IsSixteenBit(header) ? "16-bit" : "8-bit",
                header.stereo ? "stereo" : "mono", unsigned{header.sampleRate},
                FramesPerSecond(header), dataBytes, Seconds(header, dataBytes));
  return text;
}

}  // namespace rpd
