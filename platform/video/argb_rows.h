// Colour numbers to 0xFFRRGGBB pixels for the window, through a palette of 256 opaque
// colours: the rows of `pixels`, `width` each, into rows `pitch` pixels apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using ArgbPalette = std::array<std::uint32_t, 256>;

struct ArgbRows {
  std::span<const std::uint8_t> pixels;
  std::size_t width;
  std::uint32_t* out;
  std::size_t pitch;
};

// Any colour number, by the palette.
void AnyColourRows(const ArgbRows& rows, const ArgbPalette& palette);
// Pixels whose colour is their low four bits (the 16-colour mode), through the first 16
// entries: by 64-byte permutes or else by shuffles where the processor has them, else
// through a table of pairs.
void SixteenColourRows(const ArgbRows& rows, const ArgbPalette& palette);

// Each way on its own, for the tests; where the processor lacks the permutes they draw
// as the shuffles do, and where it lacks the shuffles those draw as the pairs do.
bool HasPermutes();
bool HasShuffles();
void SixteenColourRowsByPermutes(const ArgbRows& rows, const ArgbPalette& palette);
void SixteenColourRowsByShuffles(const ArgbRows& rows, const ArgbPalette& palette);
void SixteenColourRowsByPairs(const ArgbRows& rows, const ArgbPalette& palette);

}  // namespace platform
