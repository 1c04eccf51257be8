// The 8 x 8 bitmap font (font 0): one glyph for each of the 256 code-page-437 codes.
#pragma once

#include <array>
#include <cstdint>

namespace graph {

// Row 0 is the top row; in each row byte the highest bit is the leftmost pixel.
using BitmapGlyph = std::array<std::uint8_t, 8>;

extern const std::array<BitmapGlyph, 256> kBitmapFont8x8;

}  // namespace graph
