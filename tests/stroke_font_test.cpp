// The stroked fonts' data: every code drawn inside its cell, the metrics that list rows
// and buttons rely on, and the symbols the toolkit draws in its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/stroke_font_data.h"

namespace {

using graph::StrokeFontData;
using graph::StrokeMove;

// Font units to pixels at text size `size`, rounded as the text drawer does.
int Pixels(int units, int size) {
  return static_cast<int>(std::floor(units * size / 16.0 + 0.5));
}

std::span<const StrokeMove> Moves(const StrokeFontData& font, int code) {
  const graph::StrokeGlyph& g = font.glyphs[static_cast<std::size_t>(code)];
  return font.moves.subspan(g.first, g.count);
}

bool Draws(const StrokeFontData& font, int code) {
  const auto moves = Moves(font, code);
  return std::any_of(moves.begin(), moves.end(), [](const StrokeMove& m) { return m.draw; });
}

struct Segment {
  double x0, y0, x1, y1;
};

std::vector<Segment> Segments(const StrokeFontData& font, int code) {
  std::vector<Segment> segments;
  const auto moves = Moves(font, code);
  for (std::size_t i = 1; i < moves.size(); ++i) {
    if (!moves[i].draw) continue;
    segments.push_back({static_cast<double>(moves[i - 1].x), static_cast<double>(moves[i - 1].y),
                        static_cast<double>(moves[i].x), static_cast<double>(moves[i].y)});
  }
  return segments;
}

struct Box {
  int left = 1000, top = 1000, right = -1000, bottom = -1000;
};

Box Bounds(const StrokeFontData& font, int code) {
  Box b;
  for (const StrokeMove& m : Moves(font, code)) {
    b.left = std::min<int>(b.left, m.x), b.right = std::max<int>(b.right, m.x);
    b.top = std::min<int>(b.top, m.y), b.bottom = std::max<int>(b.bottom, m.y);
  }
  return b;
}

// The pixel rows a glyph's strokes cover at size 4.
std::set<int> RowsAtSize4(const StrokeFontData& font, int code) {
  std::set<int> rows;
  for (const Segment& s : Segments(font, code)) {
    const int a = Pixels(static_cast<int>(s.y0), 4), b = Pixels(static_cast<int>(s.y1), 4);
    for (int r = std::min(a, b); r <= std::max(a, b); ++r) rows.insert(r);
  }
  return rows;
}

class StrokeFontGlyphs : public ::testing::TestWithParam<const StrokeFontData*> {
 protected:
  const StrokeFontData& font = *GetParam();
};

TEST_P(StrokeFontGlyphs, MetricsLeaveRoomAboveAndBelowTheCapitals) {
  EXPECT_GT(font.capTop, 0);
  EXPECT_LT(font.capTop, font.baseline);
  EXPECT_LT(font.baseline, font.descent);
  EXPECT_LE(font.descent, 127);
}

TEST_P(StrokeFontGlyphs, EveryCodeHasItsMovesInTheTable) {
  ASSERT_EQ(font.glyphs.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    const graph::StrokeGlyph& g = font.glyphs[static_cast<std::size_t>(code)];
    EXPECT_LE(g.first + g.count, font.moves.size()) << "code " << code;
  }
}

TEST_P(StrokeFontGlyphs, BlankCodesOnlyAdvanceBySpace) {
  const int space = font.glyphs[' '].advance;
  EXPECT_GT(space, 0);
  for (const int code : {0, 255}) {
    EXPECT_FALSE(Draws(font, code)) << "code " << code;
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(code)].advance, space) << "code " << code;
  }
  EXPECT_FALSE(Draws(font, ' '));
}

// The drawer starts every glyph's pen at its origin, so a glyph that starts by drawing
// would streak from there.
TEST_P(StrokeFontGlyphs, EveryOtherCodeDrawsInsideItsCellFromAPenUp) {
  for (int code = 1; code < 255; ++code) {
    if (code == ' ') continue;
    const auto moves = Moves(font, code);
    const int advance = font.glyphs[static_cast<std::size_t>(code)].advance;
    ASSERT_TRUE(Draws(font, code)) << "code " << code;
    EXPECT_GT(advance, 0) << "code " << code;
    EXPECT_FALSE(moves.front().draw) << "code " << code;
    for (const StrokeMove& m : moves) {
      EXPECT_TRUE(m.x >= 0 && m.x <= advance && m.y >= 0 && m.y <= font.descent)
          << "code " << code << " at (" << int{m.x} << ", " << int{m.y} << ")";
    }
  }
}

TEST_P(StrokeFontGlyphs, NarrowLettersAdvanceLessThanWideOnes) {
  EXPECT_LT(font.glyphs['I'].advance, font.glyphs['W'].advance);
  EXPECT_LT(font.glyphs['i'].advance, font.glyphs['m'].advance);
  EXPECT_LT(font.glyphs['.'].advance, font.glyphs['0'].advance);
}

struct AccentCase {
  int code;
  char base;
  bool below;  // a cedilla
};

constexpr AccentCase kAccents[] = {
    {130, 'e', false}, {129, 'u', false}, {132, 'a', false}, {148, 'o', false},
    {164, 'n', false}, {142, 'A', false}, {144, 'E', false}, {153, 'O', false},
    {154, 'U', false}, {165, 'N', false}, {128, 'C', true},  {135, 'c', true},
};

// Accented letters keep their letter's width, and at size 4 a clear pixel row parts
// the accent from the letter.
TEST_P(StrokeFontGlyphs, AccentsStandClearOfTheirLetter) {
  for (const AccentCase& c : kAccents) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(c.code)].advance,
              font.glyphs[static_cast<std::size_t>(c.base)].advance);
    const Box letter = Bounds(font, c.base), accented = Bounds(font, c.code);
    if (c.below) {
      EXPECT_GT(accented.bottom, letter.bottom);
      continue;
    }
    EXPECT_LT(accented.top, letter.top);
    const std::set<int> rows = RowsAtSize4(font, c.code);
    const int span = *rows.rbegin() - *rows.begin() + 1;
    EXPECT_GT(span, static_cast<int>(rows.size())) << "no clear row";
  }
}

// Box-drawing arms: 0 none, 1 single, 2 double.
struct BoxCase {
  int code;
  int left, right, up, down;
};

constexpr BoxCase kBoxes[] = {
    {196, 1, 1, 0, 0}, {179, 0, 0, 1, 1}, {218, 0, 1, 0, 1}, {217, 1, 0, 1, 0}, {197, 1, 1, 1, 1},
    {205, 2, 2, 0, 0}, {186, 0, 0, 2, 2}, {201, 0, 2, 0, 2}, {188, 2, 0, 2, 0}, {206, 2, 2, 2, 2},
    {185, 2, 0, 2, 2}, {209, 2, 2, 0, 1}, {214, 0, 1, 0, 2}, {215, 1, 1, 2, 2},
};

// Where a glyph's strokes meet one edge of its cell: the y of each point on a left or
// right edge, the x of each point on the top or bottom.
std::set<int> EdgeHits(const StrokeFontData& font, int code, int edge) {
  const int advance = font.glyphs[static_cast<std::size_t>(code)].advance;
  std::set<int> hits;
  for (const StrokeMove& m : Moves(font, code)) {
    if ((edge == 0 && m.x == 0) || (edge == 1 && m.x == advance)) hits.insert(m.y);
    if ((edge == 2 && m.y == 0) || (edge == 3 && m.y == font.descent)) hits.insert(m.x);
  }
  return hits;
}

// Box-drawing glyphs run their arms to the cell's edges at the same places as the plain
// single and double lines, so that neighbouring cells join.
TEST_P(StrokeFontGlyphs, BoxDrawingJoinsItsNeighbours) {
  const int cell = font.glyphs[196].advance;
  for (int code = 176; code <= 223; ++code) {
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(code)].advance, cell) << "code " << code;
  }
  // The plain lines each arm must match: ─ ═ across, │ ║ up and down.
  const std::set<int> across[] = {{}, EdgeHits(font, 196, 0), EdgeHits(font, 205, 0)};
  const std::set<int> upright[] = {{}, EdgeHits(font, 179, 2), EdgeHits(font, 186, 2)};
  ASSERT_EQ(across[1].size(), 1u);
  ASSERT_EQ(across[2].size(), 2u);
  ASSERT_EQ(upright[1].size(), 1u);
  ASSERT_EQ(upright[2].size(), 2u);
  for (const BoxCase& b : kBoxes) {
    SCOPED_TRACE(b.code);
    EXPECT_EQ(EdgeHits(font, b.code, 0), across[b.left]);
    EXPECT_EQ(EdgeHits(font, b.code, 1), across[b.right]);
    EXPECT_EQ(EdgeHits(font, b.code, 2), upright[b.up]);
    EXPECT_EQ(EdgeHits(font, b.code, 3), upright[b.down]);
  }
}

bool OnSegment(const Segment& s, double x, double y) {
  const double cross = (s.x1 - s.x0) * (y - s.y0) - (s.y1 - s.y0) * (x - s.x0);
  return cross == 0 && x >= std::min(s.x0, s.x1) && x <= std::max(s.x0, s.x1) &&
         y >= std::min(s.y0, s.y1) && y <= std::max(s.y0, s.y1);
}

// Inside the cell, each line of a box-drawing glyph ends on another of its lines: corners
// close and no line runs past a junction.
TEST_P(StrokeFontGlyphs, BoxDrawingLinesEndOnOtherLines) {
  for (int code = 179; code <= 218; ++code) {
    const std::vector<Segment> segments = Segments(font, code);
    const double right = font.glyphs[static_cast<std::size_t>(code)].advance;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      for (const auto& [x, y] :
           {std::pair{segments[i].x0, segments[i].y0}, std::pair{segments[i].x1, segments[i].y1}}) {
        if (x == 0 || x == right || y == 0 || y == font.descent) continue;
        bool met = false;
        for (std::size_t j = 0; j < segments.size(); ++j) {
          met = met || (j != i && OnSegment(segments[j], x, y));
        }
        EXPECT_TRUE(met) << "code " << code << " at (" << x << ", " << y << ")";
      }
    }
  }
}

// How far the glyph's strokes spread across the line at `at` along one axis.
double Spread(const StrokeFontData& font, int code, bool alongX, double at) {
  double low = 1e9, high = -1e9;
  for (const Segment& s : Segments(font, code)) {
    const double a0 = alongX ? s.x0 : s.y0, a1 = alongX ? s.x1 : s.y1;
    const double c0 = alongX ? s.y0 : s.x0, c1 = alongX ? s.y1 : s.x1;
    if (at < std::min(a0, a1) || at > std::max(a0, a1)) continue;
    if (a0 == a1) {
      low = std::min({low, c0, c1}), high = std::max({high, c0, c1});
      continue;
    }
    const double c = c0 + (at - a0) * (c1 - c0) / (a1 - a0);
    low = std::min(low, c), high = std::max(high, c);
  }
  return high < low ? 0 : high - low;
}

struct SymbolCase {
  int code;
  const char* name;
  bool alongX;      // which way the symbol points
  bool widerAtEnd;  // whether it spreads more near its right or lower end
};

// The symbols the toolkit draws in buttons and boxes, with the way each one faces.
constexpr SymbolCase kControlSymbols[] = {
    {26, "right arrow", true, true},        {27, "left arrow", true, false},
    {24, "up arrow", false, false},         {25, "down arrow", false, true},
    {30, "up triangle", false, true},       {31, "down triangle", false, false},
    {16, "right triangle", true, false},    {17, "left triangle", true, true},
    {242, "greater or equal", true, false}, {243, "less or equal", true, true},
};

TEST_P(StrokeFontGlyphs, ControlSymbolsFaceTheRightWay) {
  for (const SymbolCase& s : kControlSymbols) {
    SCOPED_TRACE(s.name);
    const Box b = Bounds(font, s.code);
    const double from = s.alongX ? b.left : b.top, to = s.alongX ? b.right : b.bottom;
    const double nearStart = Spread(font, s.code, s.alongX, from + (to - from) / 4);
    const double nearEnd = Spread(font, s.code, s.alongX, to - (to - from) / 4);
    EXPECT_EQ(nearEnd > nearStart, s.widerAtEnd) << nearStart << " vs " << nearEnd;
  }
}

// At the natural size every control symbol, the degree sign and the root sign included,
// covers at least three pixels each way.
TEST_P(StrokeFontGlyphs, ControlSymbolsAreLegibleAtNaturalSize) {
  std::vector<int> codes = {0xF8, 0xFB};
  for (const SymbolCase& s : kControlSymbols) codes.push_back(s.code);
  for (const int code : codes) {
    const Box b = Bounds(font, code);
    EXPECT_GE(Pixels(b.right, 4) - Pixels(b.left, 4) + 1, 3) << "code " << code;
    EXPECT_GE(Pixels(b.bottom, 4) - Pixels(b.top, 4) + 1, 3) << "code " << code;
  }
}

std::string FontName(const ::testing::TestParamInfo<const StrokeFontData*>& font) {
  return font.param->name;
}

INSTANTIATE_TEST_SUITE_P(BothFonts, StrokeFontGlyphs,
                         ::testing::Values(&graph::kSmallStrokeFont, &graph::kUserStrokeFont),
                         FontName);

TEST(StrokeFontNames, AreTheInstalledNames) {
  EXPECT_STREQ(graph::kSmallStrokeFont.name, "LITT");
  EXPECT_STREQ(graph::kUserStrokeFont.name, "OS2F8X5");
}

struct CapCase {
  const StrokeFontData* font;
  int size;
  int minCap, maxCap;
};

constexpr CapCase kCapHeights[] = {
    {&graph::kSmallStrokeFont, 4, 5, 7},
    {&graph::kSmallStrokeFont, 7, 10, 11},
    {&graph::kUserStrokeFont, 4, 7, 9},
};

TEST(StrokeFontMetrics, CapitalsAreTheirFontsHeight) {
  for (const CapCase& c : kCapHeights) {
    SCOPED_TRACE(std::string(c.font->name) + " size " + std::to_string(c.size));
    const int cap = Pixels(c.font->baseline - c.font->capTop, c.size);
    EXPECT_GE(cap, c.minCap);
    EXPECT_LE(cap, c.maxCap);
  }
}

TEST(StrokeFontMetrics, SmallFontLineFitsAListRow) {
  const StrokeFontData& font = graph::kSmallStrokeFont;
  EXPECT_LE(Pixels(font.descent, 4), 14);
  EXPECT_GE(Pixels(font.descent - font.baseline, 4), 1);
}

// A caption centred on a 17-pixel button: the text drawer puts the glyphs' middle,
// (capTop + baseline) / 2, on the button's middle row, 8 pixels from either edge.
TEST(StrokeFontMetrics, UserFontCaptionFitsAButton) {
  const StrokeFontData& font = graph::kUserStrokeFont;
  const int middle = Pixels((font.capTop + font.baseline) / 2, 4);
  EXPECT_LE(middle - Pixels(0, 4), 8);
  EXPECT_LE(Pixels(font.descent, 4) - middle, 8);
  EXPECT_GE(Pixels(font.descent - font.baseline, 4), 2);
  int total = 0;
  for (int code = 'a'; code <= 'z'; ++code) total += Pixels(font.glyphs[code].advance, 4);
  const double average = total / 26.0;
  EXPECT_GE(average, 4.5);
  EXPECT_LE(average, 6.5);
}

}  // namespace
