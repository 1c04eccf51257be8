// The text-mode glyphs are the 8 x 8 font's, each row shown twice, in a cell of 16 rows:
// the same letters as the graphics screen's font 0, at the text screen's height.
#include "platform/video/text_font.h"

#include "platform/graphics/bitmap_font.h"

namespace platform {
namespace {

std::array<TextGlyph, 256> DoubleRows() {
  std::array<TextGlyph, 256> font{};
  for (std::size_t code = 0; code < font.size(); ++code) {
    for (std::size_t row = 0; row < 16; ++row)
      font[code][row] = graph::kBitmapFont8x8[code][row / 2];
  }
  return font;
}

}  // namespace

const std::array<TextGlyph, 256> kTextFont8x16 = DoubleRows();

}  // namespace platform
