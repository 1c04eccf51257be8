// Reading back the PNG and GIF files the tools write, to look at their pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvant_test {

// A palette image: one index a pixel, with its colours (0xRRGGBB).
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;
  int delayCs = 0;  // GIF images: the time shown, in hundredths of a second

  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Three bytes a pixel, red first.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
};

// Any PNG as RGB; nullopt when the file is missing or not a PNG.
std::optional<RgbImage> ReadRgbPng(const std::filesystem::path& path);
// A palette image's colours.
RgbImage ToRgb(const IndexedImage& image);

// nullopt when the file is missing or not a palette PNG.
std::optional<IndexedImage> ReadIndexedPng(const std::filesystem::path& path);
// Every image of a GIF, each with the file's global colours; nullopt when unreadable.
std::optional<std::vector<IndexedImage>> ReadGif(const std::filesystem::path& path);

}  // namespace korvant_test
