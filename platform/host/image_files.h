// Screen captures: PNG (libpng) for shots, binary PGM for colour-number dumps.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// rgb holds width * height * 3 bytes, top row first. Returns false with `error` set
// when the file cannot be written; a failed write leaves no partial file behind.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error);

// One byte a pixel, maxval 255.
bool WritePgm(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
              std::string& error);

}  // namespace platform
