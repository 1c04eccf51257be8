// Stroked fonts as data: each glyph is a list of pen moves in font units.
//
// Font units are quarter pixels at the font's natural size (text size 4; size 0 draws
// the same); size k draws k/4 times as large. x grows to the right from the glyph's
// origin, y grows downwards from the font's top line (y = 0).
#pragma once

#include <cstdint>
#include <span>

namespace graph {

struct StrokeMove {
  std::int8_t x;
  std::int8_t y;
  bool draw;  // false: move the pen up to (x, y); true: draw a line to (x, y)
};

struct StrokeGlyph {
  std::uint16_t first;   // index of the first move in StrokeFontData::moves
  std::uint16_t count;   // number of moves
  std::uint8_t advance;  // distance to the next glyph's left edge
};

struct StrokeFontData {
  const char* name;                     // the name the font is installed under, e.g. "OS2F8X5"
  std::uint8_t capTop;                  // y of the top of the capitals
  std::uint8_t baseline;                // y of the baseline
  std::uint8_t descent;                 // y of the lowest descender
  std::span<const StrokeGlyph> glyphs;  // 256 entries, by code-page-437 code
  std::span<const StrokeMove> moves;
};

// The small stroked font (font 2) and the user font "os2f8x5".
extern const StrokeFontData kSmallStrokeFont;
extern const StrokeFontData kUserStrokeFont;

}  // namespace graph
