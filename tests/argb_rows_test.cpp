#include "platform/video/argb_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/video/vga.h"

namespace {

using platform::ArgbPalette;
using platform::ArgbRows;

constexpr std::uint32_t kUntouched = 0x12345678;

ArgbPalette RandomPalette(std::mt19937& random) {
  ArgbPalette palette{};
  for (std::uint32_t& colour : palette) colour = 0xFF000000u | (random() & 0xFFFFFF);
  return palette;
}

// Each conversion against the palette itself, on rows of every length up to a few
// shuffles and beyond, into rows wider than the picture whose ends stay as they were.
TEST(ArgbRows, EveryWayGivesEachPixelItsPaletteColour) {
  struct Way {
    const char* name;
    void (*convert)(const ArgbRows&, const ArgbPalette&);
    int bits;  // of each pixel's number that choose its colour
  };
  const Way ways[] = {{"permutes", platform::SixteenColourRowsByPermutes, 0x0F},
                      {"shuffles", platform::SixteenColourRowsByShuffles, 0x0F},
                      {"pairs", platform::SixteenColourRowsByPairs, 0x0F},
                      {"sixteen", platform::SixteenColourRows, 0x0F},
                      {"any", platform::AnyColourRows, 0xFF}};
  std::mt19937 random(7);
  for (const Way& way : ways) {
    for (const std::size_t width : {1u, 3u, 4u, 15u, 16u, 17u, 33u, 64u, 320u, 640u}) {
      const std::size_t rows = 3, pitch = width + 5;
      std::vector<std::uint8_t> pixels(width * rows);
      for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random());
      const ArgbPalette palette = RandomPalette(random);
      std::vector<std::uint32_t> out(pitch * rows, kUntouched);
      way.convert({pixels, width, out.data(), pitch}, palette);
      for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < pitch; ++x) {
          const std::uint32_t expected =
              x < width ? palette[pixels[y * width + x] & way.bits] : kUntouched;
          ASSERT_EQ(out[y * pitch + x], expected)
              << way.name << " width " << width << " at " << x << "," << y;
        }
      }
    }
  }
}

// The window's conversion takes as many rows as it is given, so that a band of rows
// from the middle of the screen goes alone; both modes show their screen colours.
TEST(ArgbRows, TheAdapterConvertsTheRowsItIsGiven) {
  for (const platform::VideoMode mode :
       {platform::VideoMode::Planar16, platform::VideoMode::Linear256}) {
    platform::Vga vga;
    vga.SetMode(mode);
    std::mt19937 random(3);
    for (std::uint8_t& p : vga.Pixels()) p = static_cast<std::uint8_t>(random());
    const auto colours = vga.ScreenColours();
    const auto width = static_cast<std::size_t>(vga.Width());
    std::vector<std::uint32_t> out(width * 4, kUntouched);
    vga.ToArgb(vga.Pixels().subspan(width * 10, width * 3), out.data(), width);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint32_t expected =
          i < width * 3 ? 0xFF000000u | colours[vga.Pixels()[width * 10 + i]] : kUntouched;
      ASSERT_EQ(out[i], expected) << "pixel " << i;
    }
  }
}

}  // namespace
