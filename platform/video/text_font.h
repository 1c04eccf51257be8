// The VGA's 8 x 16 text-mode font: one glyph for each of the 256 code-page-437 codes.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Row 0 is the top row; in each row byte the highest bit is the leftmost pixel.
using TextGlyph = std::array<std::uint8_t, 16>;

extern const std::array<TextGlyph, 256> kTextFont8x16;

}  // namespace platform
