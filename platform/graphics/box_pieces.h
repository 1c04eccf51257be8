// The box-drawing pieces of code page 437 (0xB3 to 0xDA): which arms each one has and
// whether each arm is a single or a double line. The bitmap fonts and the stroked-font
// generator both draw them from this table.
#pragma once

#include <cstdint>

namespace graph {

// The weight of one arm. kNone comes first and so is zero: an arm left out of an initializer is
// absent, and a test against kNone tells whether there is anything to draw on that side.
enum class BoxLine : std::uint8_t { kNone, kSingle, kDouble };

// One character as four arms, each running from the middle of the cell towards the side it is
// named for. The table fills these fields by position and the four arms share a type, so changing
// their order here would still compile and silently turn the pieces.
struct BoxPiece {
  // Unsigned, as all these codes lie above 127 and would not fit a signed byte.
  std::uint8_t code;
  BoxLine up;
  BoxLine down;
  BoxLine left;
  BoxLine right;
};

// Rows run in code order without a gap, so the piece for a code is at index code - 0xB3: 0xC4, the
// single horizontal line, is at 0xC4 - 0xB3 = 17. Opposite arms, where both are present, have the
// same weight; only the vertical and horizontal directions may differ. 0xB5, for example, is a
// single vertical line with a double arm to the left. That gives 40 rows: four corners, four tees
// and a cross in four weight pairings each, and two straight lines in two weights.
inline constexpr BoxPiece kBoxPieces[] = {
    {0xB3, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kNone, BoxLine::kNone},
    {0xB4, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kNone},
    {0xB5, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kDouble, BoxLine::kNone},
    {0xB6, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kSingle, BoxLine::kNone},
    {0xB7, BoxLine::kNone, BoxLine::kDouble, BoxLine::kSingle, BoxLine::kNone},
    {0xB8, BoxLine::kNone, BoxLine::kSingle, BoxLine::kDouble, BoxLine::kNone},
    {0xB9, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kNone},
    {0xBA, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kNone, BoxLine::kNone},
    {0xBB, BoxLine::kNone, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kNone},
    {0xBC, BoxLine::kDouble, BoxLine::kNone, BoxLine::kDouble, BoxLine::kNone},
    {0xBD, BoxLine::kDouble, BoxLine::kNone, BoxLine::kSingle, BoxLine::kNone},
    {0xBE, BoxLine::kSingle, BoxLine::kNone, BoxLine::kDouble, BoxLine::kNone},
    {0xBF, BoxLine::kNone, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kNone},
    {0xC0, BoxLine::kSingle, BoxLine::kNone, BoxLine::kNone, BoxLine::kSingle},
    {0xC1, BoxLine::kSingle, BoxLine::kNone, BoxLine::kSingle, BoxLine::kSingle},
    {0xC2, BoxLine::kNone, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kSingle},
    {0xC3, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kNone, BoxLine::kSingle},
    {0xC4, BoxLine::kNone, BoxLine::kNone, BoxLine::kSingle, BoxLine::kSingle},
    {0xC5, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kSingle},
    {0xC6, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kNone, BoxLine::kDouble},
    {0xC7, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kNone, BoxLine::kSingle},
    {0xC8, BoxLine::kDouble, BoxLine::kNone, BoxLine::kNone, BoxLine::kDouble},
    {0xC9, BoxLine::kNone, BoxLine::kDouble, BoxLine::kNone, BoxLine::kDouble},
    {0xCA, BoxLine::kDouble, BoxLine::kNone, BoxLine::kDouble, BoxLine::kDouble},
    {0xCB, BoxLine::kNone, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kDouble},
    {0xCC, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kNone, BoxLine::kDouble},
    {0xCD, BoxLine::kNone, BoxLine::kNone, BoxLine::kDouble, BoxLine::kDouble},
    {0xCE, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kDouble},
    {0xCF, BoxLine::kSingle, BoxLine::kNone, BoxLine::kDouble, BoxLine::kDouble},
    {0xD0, BoxLine::kDouble, BoxLine::kNone, BoxLine::kSingle, BoxLine::kSingle},
    {0xD1, BoxLine::kNone, BoxLine::kSingle, BoxLine::kDouble, BoxLine::kDouble},
    {0xD2, BoxLine::kNone, BoxLine::kDouble, BoxLine::kSingle, BoxLine::kSingle},
    {0xD3, BoxLine::kDouble, BoxLine::kNone, BoxLine::kNone, BoxLine::kSingle},
    {0xD4, BoxLine::kSingle, BoxLine::kNone, BoxLine::kNone, BoxLine::kDouble},
    {0xD5, BoxLine::kNone, BoxLine::kSingle, BoxLine::kNone, BoxLine::kDouble},
    {0xD6, BoxLine::kNone, BoxLine::kDouble, BoxLine::kNone, BoxLine::kSingle},
    {0xD7, BoxLine::kDouble, BoxLine::kDouble, BoxLine::kSingle, BoxLine::kSingle},
    {0xD8, BoxLine::kSingle, BoxLine::kSingle, BoxLine::kDouble, BoxLine::kDouble},
    {0xD9, BoxLine::kSingle, BoxLine::kNone, BoxLine::kSingle, BoxLine::kNone},
    {0xDA, BoxLine::kNone, BoxLine::kSingle, BoxLine::kNone, BoxLine::kSingle},
};

}  // namespace graph
