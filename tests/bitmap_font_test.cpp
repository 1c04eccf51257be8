/*
 * Checks the pictures in an 8x8 font table pixel by pixel, without drawing anything. Small helpers
 * turn a glyph, one byte per row, into single pixels, counts, columns and shifted or flipped
 * copies. The tests hold groups of codes to rules built on those: letters, box pieces, blocks,
 * mirrored pairs, arrows and accented letters. One table of box pieces, saying what kind of line
 * reaches each side, drives four of the tests. The tests only read the font, so they do not depend
 * on the order they run in.
 */
#include "platform/graphics/bitmap_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace graph {
namespace {

constexpr int kCell = 8;

// The code is used directly as the table index, so it must lie between 0 and 255; a negative one
// would turn into a huge index in the cast.
const BitmapGlyph& Glyph(int code) {
  return kBitmapFont8x8[static_cast<std::size_t>(code)];
}

// Column 0 is the top bit of the row byte. For the row 0b0001'1000, column 3 shifts by 4 and
// leaves 1, which is lit, while column 5 shifts by 2 and leaves 0b110, whose lowest bit is 0.
bool Lit(const BitmapGlyph& glyph, int row, int column) {
  return ((glyph[static_cast<std::size_t>(row)] >> (kCell - 1 - column)) & 1) != 0;
}

int PixelCount(const BitmapGlyph& glyph) {
  int count = 0;
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) count += Lit(glyph, row, column) ? 1 : 0;
  }
  return count;
}

bool RowLit(const BitmapGlyph& glyph, int row) {
  return glyph[static_cast<std::size_t>(row)] != 0;
}

// The glyph moved up and left until it touches row 0 and column 0, so that shapes can be
// compared wherever they sit in their cells.
BitmapGlyph Normalised(const BitmapGlyph& glyph) {
  // In a blank glyph both searches stop at 8; the copy loop then never runs and the result is
  // blank too.
  int top = 0;
  while (top < kCell && !RowLit(glyph, top)) ++top;
  // The rows are merged first because they must all move left by the same amount, or the shape
  // would slant. Rows 0b0011'0000 and 0b0001'1000 merge to 0b0011'1000, which gives a shift of 2.
  std::uint8_t columns = 0;
  for (const std::uint8_t bits : glyph) columns |= bits;
  int left = 0;
  while (left < kCell && (columns & (0x80 >> left)) == 0) ++left;
  BitmapGlyph moved{};
  // No pixel is lost at the left edge: the shift only pushes out columns that are dark in every
  // row. Rows below the moved shape stay 0 from the initialisation.
  for (int row = top; row < kCell; ++row) {
    moved[static_cast<std::size_t>(row - top)] =
        static_cast<std::uint8_t>(glyph[static_cast<std::size_t>(row)] << left);
  }
  return moved;
}

// Column c lands in column 7 - c of the same row: a pixel in column 1 sets 0x80 >> 6, the bit of
// column 6.
BitmapGlyph FlippedLeftRight(const BitmapGlyph& glyph) {
  BitmapGlyph flipped{};
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) {
      if (Lit(glyph, row, column)) {
        flipped[static_cast<std::size_t>(row)] |=
            static_cast<std::uint8_t>(0x80 >> (kCell - 1 - column));
      }
    }
  }
  return flipped;
}

// Only the order of the row bytes changes, so left and right stay as they were.
BitmapGlyph FlippedUpsideDown(const BitmapGlyph& glyph) {
  BitmapGlyph flipped = glyph;
  std::reverse(flipped.begin(), flipped.end());
  return flipped;
}

// Besides the ASCII letters this takes in two ranges above 0x7F. Codes 0x9B to 0x9F between them
// are left out and so escape the letter rules below.
bool IsLetter(int code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
         (code >= 0x80 && code <= 0x9A) || (code >= 0xA0 && code <= 0xA5);
}

TEST(BitmapFont, OnlyTheBlankCodesAreBlank) {
  for (int code = 0; code < 256; ++code) {
    // The comparison works both ways: these three codes must have no pixels, and every other code
    // must have at least one.
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(PixelCount(Glyph(code)) == 0, blank) << "code " << code;
  }
}

TEST(BitmapFont, PrintableAsciiGlyphsAreAllDifferent) {
  for (int a = 0x21; a <= 0x7E; ++a) {
    // Starting at a + 1 compares each pair once and never a glyph with itself.
    for (int b = a + 1; b <= 0x7E; ++b) {
      EXPECT_NE(Glyph(a), Glyph(b))
          << "'" << static_cast<char>(a) << "' and '" << static_cast<char>(b) << "'";
    }
  }
}

// With column 7 dark, letters in neighbouring cells cannot touch, even when the next one starts in
// column 0.
TEST(BitmapFont, LettersKeepTheRightColumnDark) {
  for (int code = 0; code < 256; ++code) {
    if (!IsLetter(code)) continue;
    for (int row = 0; row < kCell; ++row) {
      EXPECT_FALSE(Lit(Glyph(code), row, kCell - 1)) << "code " << code << " row " << row;
    }
  }
}

// The rows checked here are the font's writing lines: capitals start in row 0, short small letters
// in row 2, letters stand on row 6, and only descenders reach row 7.
TEST(BitmapFont, LettersShareCapHeightBaselineAndDescenders) {
  constexpr std::string_view kDescenders = "gjpqy";
  // Only these letters are held to the x-height. Letters such as b, i and t are left out, so
  // nothing is asserted about their rows 0 to 2.
  constexpr std::string_view kShortLowercase = "acemnorsuvwxz";
  for (int code = 'A'; code <= 'Z'; ++code) {
    EXPECT_TRUE(RowLit(Glyph(code), 0)) << static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (!IsLetter(code)) continue;
    EXPECT_TRUE(RowLit(Glyph(code), 6)) << "code " << code << " is off the baseline";
  }
  // The range also spans the punctuation between 'Z' and 'a', which IsLetter skips. It ends at
  // 'z', so the letters above 0x7F may use row 7, as a cedilla does.
  for (int code = 'A'; code <= 'z'; ++code) {
    if (!IsLetter(code)) continue;
    const bool descends = kDescenders.find(static_cast<char>(code)) != std::string_view::npos;
    EXPECT_EQ(RowLit(Glyph(code), 7), descends) << static_cast<char>(code);
  }
  for (const char letter : kShortLowercase) {
    const BitmapGlyph& glyph = Glyph(letter);
    EXPECT_FALSE(RowLit(glyph, 0) || RowLit(glyph, 1)) << letter << " rises above the x-height";
    EXPECT_TRUE(RowLit(glyph, 2)) << letter << " falls short of the x-height";
  }
}

// The kind of line that reaches one side of a cell.
enum Line { kNone, kSingle, kDouble };

// A box piece described by its four arms, each running from the middle of the cell to the named
// side. 0xDA has arms down and right, so it is the top left corner of a box.
struct BoxCase {
  int code;
  Line up;
  Line down;
  Line left;
  Line right;
};

// Covers each code from 0xB3 to 0xDA once. Opposite arms are either of the same kind or one of
// them is kNone, so two equal opposite arms mean a line running straight through.
constexpr BoxCase kBoxCases[] = {
    {0xB3, kSingle, kSingle, kNone, kNone},     {0xB4, kSingle, kSingle, kSingle, kNone},
    {0xB5, kSingle, kSingle, kDouble, kNone},   {0xB6, kDouble, kDouble, kSingle, kNone},
    {0xB7, kNone, kDouble, kSingle, kNone},     {0xB8, kNone, kSingle, kDouble, kNone},
    {0xB9, kDouble, kDouble, kDouble, kNone},   {0xBA, kDouble, kDouble, kNone, kNone},
    {0xBB, kNone, kDouble, kDouble, kNone},     {0xBC, kDouble, kNone, kDouble, kNone},
    {0xBD, kDouble, kNone, kSingle, kNone},     {0xBE, kSingle, kNone, kDouble, kNone},
    {0xBF, kNone, kSingle, kSingle, kNone},     {0xC0, kSingle, kNone, kNone, kSingle},
    {0xC1, kSingle, kNone, kSingle, kSingle},   {0xC2, kNone, kSingle, kSingle, kSingle},
    {0xC3, kSingle, kSingle, kNone, kSingle},   {0xC4, kNone, kNone, kSingle, kSingle},
    {0xC5, kSingle, kSingle, kSingle, kSingle}, {0xC6, kSingle, kSingle, kNone, kDouble},
    {0xC7, kDouble, kDouble, kNone, kSingle},   {0xC8, kDouble, kNone, kNone, kDouble},
    {0xC9, kNone, kDouble, kNone, kDouble},     {0xCA, kDouble, kNone, kDouble, kDouble},
    {0xCB, kNone, kDouble, kDouble, kDouble},   {0xCC, kDouble, kDouble, kNone, kDouble},
    {0xCD, kNone, kNone, kDouble, kDouble},     {0xCE, kDouble, kDouble, kDouble, kDouble},
    {0xCF, kSingle, kNone, kDouble, kDouble},   {0xD0, kDouble, kNone, kSingle, kSingle},
    {0xD1, kNone, kSingle, kDouble, kDouble},   {0xD2, kNone, kDouble, kSingle, kSingle},
    {0xD3, kDouble, kNone, kNone, kSingle},     {0xD4, kSingle, kNone, kNone, kDouble},
    {0xD5, kNone, kSingle, kNone, kDouble},     {0xD6, kNone, kDouble, kNone, kSingle},
    {0xD7, kDouble, kDouble, kSingle, kSingle}, {0xD8, kSingle, kSingle, kDouble, kDouble},
    {0xD9, kSingle, kNone, kSingle, kNone},     {0xDA, kNone, kSingle, kNone, kSingle},
};

// The pixels a line lights where it crosses a cell edge, as a byte across that edge: every
// piece uses the same ones, so pieces in neighbouring cells join.
std::uint8_t EdgeCrossing(Line line) {
  // A single line lights positions 3 and 4; a double line lights 2 and 5 and leaves 3 and 4 as its
  // gap. Both patterns are symmetrical, so they read the same from either end of the edge. kNone
  // gives 0, which demands a wholly dark edge.
  switch (line) {
    case kSingle:
      return 0b0001'1000;
    case kDouble:
      return 0b0010'0100;
    case kNone:
      break;
  }
  return 0;
}

// Packs a column the way a row is stored, with row 0 in the top bit, so that left and right edges
// can be compared with the same EdgeCrossing bytes as top and bottom.
std::uint8_t Column(const BitmapGlyph& glyph, int column) {
  std::uint8_t bits = 0;
  for (int row = 0; row < kCell; ++row) {
    if (Lit(glyph, row, column)) bits |= static_cast<std::uint8_t>(0x80 >> row);
  }
  return bits;
}

TEST(BitmapFont, BoxPiecesCrossTheCellEdgesAtTheSamePlaces) {
  for (const BoxCase& box : kBoxCases) {
    const BitmapGlyph& glyph = Glyph(box.code);
    SCOPED_TRACE(testing::Message() << "code " << box.code);
    // Whole bytes are compared, so besides the line itself no other pixel on the edge may be lit.
    // This keeps the four corner pixels dark as well.
    EXPECT_EQ(glyph[0], EdgeCrossing(box.up));
    EXPECT_EQ(glyph[kCell - 1], EdgeCrossing(box.down));
    EXPECT_EQ(Column(glyph, 0), EdgeCrossing(box.left));
    EXPECT_EQ(Column(glyph, kCell - 1), EdgeCrossing(box.right));
  }
}

// Single lines are solid two-pixel bands. One that comes in from both sides runs unbroken
// across the cell, even over a double line; where only single lines meet, each arm reaches into
// the middle square, so corners and crossings have no notches.
TEST(BitmapFont, SingleLinesAreSolidBands) {
  const auto inBand = [](int at) { return at == 3 || at == 4; };
  for (const BoxCase& box : kBoxCases) {
    SCOPED_TRACE(testing::Message() << "code " << box.code);
    const BitmapGlyph& glyph = Glyph(box.code);
    for (int along = 0; along < kCell; ++along) {
      for (const int band : {3, 4}) {
        // The two directions are checked separately, so 0xC5 must pass both, while 0xD7 is checked
        // only for its horizontal single line.
        if (box.up == kSingle && box.down == kSingle) {
          EXPECT_TRUE(Lit(glyph, along, band));
        }
        if (box.left == kSingle && box.right == kSingle) {
          EXPECT_TRUE(Lit(glyph, band, along));
        }
      }
    }
    const Line arms[] = {box.up, box.down, box.left, box.right};
    // A piece with a double arm has no simple expected picture, so for it only the band check
    // above applies.
    if (std::any_of(std::begin(arms), std::end(arms), [](Line arm) { return arm == kDouble; })) {
      continue;
    }
    // Builds the exact glyph expected. Each arm runs from its edge through both middle positions,
    // so arms overlap in the square of rows and columns 3 and 4. For 0xDA this gives rows 0 to 2
    // empty, rows 3 and 4 as 0b0001'1111 and rows 5 to 7 as 0b0001'1000.
    BitmapGlyph bands{};
    for (int row = 0; row < kCell; ++row) {
      for (int column = 0; column < kCell; ++column) {
        const bool vertical =
            inBand(column) && ((box.up != kNone && row <= 4) || (box.down != kNone && row >= 3));
        const bool horizontal = inBand(row) && ((box.left != kNone && column <= 4) ||
                                                (box.right != kNone && column >= 3));
        if (vertical || horizontal) {
          bands[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> column);
        }
      }
    }
    EXPECT_EQ(glyph, bands);
  }
}

// A double line running straight through a piece keeps the gap between its two lines open; only a
// single line crossing the whole cell may cut it.
TEST(BitmapFont, DoubleLinesThatRunOnKeepTheirGapOpen) {
  for (const BoxCase& box : kBoxCases) {
    const BitmapGlyph& glyph = Glyph(box.code);
    const bool verticalRunsOn = box.up == kDouble && box.down == kDouble;
    const bool horizontalRunsOn = box.left == kDouble && box.right == kDouble;
    // A single line across the whole cell must light the gap pixels it passes over, so it lifts
    // the check: 0xD7 is skipped here, while 0xCE must keep both its gaps dark.
    const bool crossedVertically = box.up == kSingle && box.down == kSingle;
    const bool crossedHorizontally = box.left == kSingle && box.right == kSingle;
    for (int along = 0; along < kCell; ++along) {
      for (const int gap : {3, 4}) {
        if (verticalRunsOn && !crossedHorizontally) {
          EXPECT_FALSE(Lit(glyph, along, gap)) << "code " << box.code;
        }
        if (horizontalRunsOn && !crossedVertically) {
          EXPECT_FALSE(Lit(glyph, gap, along)) << "code " << box.code;
        }
      }
    }
  }
}

// Each separate run of pixels in a box piece must be a line that comes in at one edge and goes
// out at another: no loose ends in the middle of the cell, no stray dots.
TEST(BitmapFont, EveryLineInABoxPieceJoinsTwoEdges) {
  for (const BoxCase& box : kBoxCases) {
    const BitmapGlyph& glyph = Glyph(box.code);
    std::array<std::array<bool, kCell>, kCell> seen{};
    for (int startRow = 0; startRow < kCell; ++startRow) {
      for (int startColumn = 0; startColumn < kCell; ++startColumn) {
        // Each lit pixel not reached before starts a new run, which the loop below follows to its
        // end.
        if (!Lit(glyph, startRow, startColumn) || seen[startRow][startColumn]) continue;
        // The edges the run touches: 0 top, 1 bottom, 2 left, 3 right. A set, because a line two
        // pixels wide meets the same edge twice.
        std::set<int> edges;
        std::vector<std::pair<int, int>> todo{{startRow, startColumn}};
        seen[startRow][startColumn] = true;
        while (!todo.empty()) {
          const auto [row, column] = todo.back();
          todo.pop_back();
          if (row == 0) edges.insert(0);
          if (row == kCell - 1) edges.insert(1);
          if (column == 0) edges.insert(2);
          if (column == kCell - 1) edges.insert(3);
          // Only pixels sharing a side are joined; two that touch at a corner belong to separate
          // runs.
          for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int r = row + dr;
            const int c = column + dc;
            if (r < 0 || r >= kCell || c < 0 || c >= kCell) continue;
            if (!Lit(glyph, r, c) || seen[r][c]) continue;
            // Marked when queued rather than when visited, so no pixel is queued twice.
            seen[r][c] = true;
            todo.emplace_back(r, c);
          }
        }
        // In 0xCE the open gaps split the piece into four separate bends, and each must join two
        // neighbouring edges by itself.
        EXPECT_GE(edges.size(), 2u) << "code " << box.code << " has a line from row " << startRow
                                    << " column " << startColumn << " that goes nowhere";
      }
    }
  }
}

TEST(BitmapFont, BlocksSplitTheCellAndShadesGetDarker) {
  const BitmapGlyph& full = Glyph(0xDB);
  EXPECT_EQ(PixelCount(full), kCell * kCell);
  // Half the pixels each, none in common and nothing missing together: the two glyphs of a pair
  // are exact complements. Which half is which is not checked.
  for (const auto& [first, second] : {std::pair{0xDC, 0xDF}, {0xDD, 0xDE}}) {
    SCOPED_TRACE(testing::Message() << "codes " << first << " and " << second);
    EXPECT_EQ(PixelCount(Glyph(first)), kCell * kCell / 2);
    EXPECT_EQ(PixelCount(Glyph(second)), kCell * kCell / 2);
    for (int row = 0; row < kCell; ++row) {
      const auto r = static_cast<std::size_t>(row);
      EXPECT_EQ(Glyph(first)[r] & Glyph(second)[r], 0);
      EXPECT_EQ(Glyph(first)[r] | Glyph(second)[r], full[r]);
    }
  }
  // 0xB1 is pinned at exactly 32 pixels; the shades on either side only have to be lighter or
  // darker than it.
  EXPECT_EQ(PixelCount(Glyph(0xB1)), kCell * kCell / 2);
  EXPECT_LT(PixelCount(Glyph(0xB0)), PixelCount(Glyph(0xB1)));
  EXPECT_LT(PixelCount(Glyph(0xB1)), PixelCount(Glyph(0xB2)));
  EXPECT_LT(PixelCount(Glyph(0xB2)), PixelCount(full));
}

// Two codes whose glyphs mirror each other. A pair is listed once, since flipping back gives the
// first glyph again.
struct MirrorCase {
  int code;
  int mirror;
  bool upsideDown;  // false: the two are mirrored left to right
};

TEST(BitmapFont, PairedSymbolsAreMirrorImages) {
  constexpr MirrorCase kCases[] = {
      {'(', ')', false},   {'[', ']', false},   {'{', '}', false},   {'<', '>', false},
      {'/', '\\', false},  {0x10, 0x11, false}, {0x1A, 0x1B, false}, {0xA9, 0xAA, false},
      {0xAE, 0xAF, false}, {0xF2, 0xF3, false}, {0x18, 0x19, true},  {0x1E, 0x1F, true},
  };
  for (const MirrorCase& pair : kCases) {
    const BitmapGlyph& glyph = Glyph(pair.code);
    const BitmapGlyph mirrored =
        pair.upsideDown ? FlippedUpsideDown(glyph) : FlippedLeftRight(glyph);
    // Flipping happens within the whole cell, so a shape in columns 0 to 6 ends up in columns 1 to
    // 7. Both sides are normalised so that only the shape counts.
    EXPECT_EQ(Normalised(mirrored), Normalised(Glyph(pair.mirror)))
        << "codes " << pair.code << " and " << pair.mirror;
  }
}

// An arrow is widest across its head, so its widest row or column lies on the side it points to.
TEST(BitmapFont, ArrowsPointTheirWay) {
  struct ArrowCase {
    int code;
    bool vertical;
    bool towardsEnd;  // down or right
  };
  constexpr ArrowCase kCases[] = {
      {0x18, true, false}, {0x19, true, true}, {0x1A, false, true}, {0x1B, false, false}};
  for (const ArrowCase& arrow : kCases) {
    const BitmapGlyph& glyph = Glyph(arrow.code);
    std::vector<int> widths;
    for (int line = 0; line < kCell; ++line) {
      int width = 0;
      for (int across = 0; across < kCell; ++across) {
        width += (arrow.vertical ? Lit(glyph, line, across) : Lit(glyph, across, line)) ? 1 : 0;
      }
      // Blank lines are dropped, so positions are counted along the arrow itself and not along the
      // cell.
      if (width > 0) widths.push_back(width);
    }
    // The first of several equally wide lines counts. Widths 2, 4, 6, 2, 2, 2, 2 give widest 2 and
    // middle 3, so the arrow points to the start.
    const auto widest = std::max_element(widths.begin(), widths.end()) - widths.begin();
    const auto middle = static_cast<std::ptrdiff_t>(widths.size()) / 2;
    EXPECT_EQ(widest > middle, arrow.towardsEnd) << "code " << arrow.code;
    // Needed because a widest line exactly in the middle would pass the check above as pointing to
    // the start.
    EXPECT_NE(widest, middle) << "code " << arrow.code;
  }
}

// An accented small letter is its base letter with a mark above it (or a cedilla below).
TEST(BitmapFont, AccentedLettersKeepTheirBaseLetter) {
  constexpr std::pair<int, char> kCases[] = {
      {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'},
      {0x87, 'c'}, {0x88, 'e'}, {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'},
      {0x8D, 'i'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'}, {0x97, 'u'},
      {0x98, 'y'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'},
  };
  for (const auto& [code, base] : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << code << " from " << base);
    const BitmapGlyph& accented = Glyph(code);
    // Rows 0 and 1 are free for the mark and row 7 for a cedilla; the rows between must match the
    // base letter exactly.
    for (int row = 2; row < kCell - 1; ++row) {
      EXPECT_EQ(accented[static_cast<std::size_t>(row)],
                Glyph(base)[static_cast<std::size_t>(row)]);
    }
    EXPECT_NE(accented, Glyph(base));
  }
  for (const auto& [code, base] : kCases) {
    for (const auto& [other, otherBase] : kCases) {
      // Two accents on the same base must still look different; the order of the codes picks each
      // pair once.
      if (code < other && base == otherBase) {
        EXPECT_NE(Glyph(code), Glyph(other)) << "codes " << code << " and " << other;
      }
    }
  }
}

}  // namespace
}  // namespace graph
