// The drawing primitives held pixel for pixel against a plain rasteriser kept here:
// a clipped write a pixel, Bresenham a step at a time, and stroked text scaled in
// floating point. Random shapes on and off the screen, in every write mode and line
// style, must leave exactly the pixels the plain version leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/bitmap_font.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int kUserFont = 11;  // the first user font installed

// The framebuffer as the plain rasteriser draws it.
class Plain {
 public:
  // Starts as a copy of the screen, so it has to be made after the graphics mode is set and before
  // the first shape. From then on both sides must be given the same shapes in the same order. The
  // highest colour number doubles as a bit mask, which works because it has all its low bits set,
  // as 15 has.
  Plain() {
    const platform::Vga& vga = platform::ThePc().vga;
    width_ = vga.Width(), height_ = vga.Height();
    pixels_.assign(vga.Pixels().begin(), vga.Pixels().end());
    allBits_ = graph::GetMaxColor();
  }

  void Plot(int x, int y, int colour, bool xorMode) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // Colours beyond the mode's range lose their high bits: 300 is stored as 12 in sixteen
    // colours.
    const auto bits = static_cast<std::uint8_t>(colour & allBits_);
    p = xorMode ? static_cast<std::uint8_t>(p ^ bits) : bits;
  }

  void Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern, bool xorMode,
            bool last) {
    // dy is kept negative so that a single error term, dx + dy, serves every slope; sx and sy
    // carry the direction.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int i = 0;; ++i) {
      const bool end = x1 == x2 && y1 == y2;
      if (end && !last) return;
      // The pattern is read from its highest bit and repeats every sixteen steps: 0x8421 sets
      // steps 0, 5, 10 and 15. The step count goes on for pixels off the screen, so clipping never
      // shifts the pattern.
      if ((pattern >> (15 - (i & 15))) & 1) Plot(x1, y1, colour, xorMode);
      if (end) return;
      // Taken once, because the first test changes err before the second is made. From (0,0) to
      // (3,1) err starts at 3 - 1 = 2, and the steps visit (0,0), (1,0), (2,1) and (3,1).
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x1 += sx;
      if (e2 <= dx) err += dx, y1 += sy;
    }
  }

  // The sides leave out the corner rows, so no pixel is plotted twice, which in XOR mode would
  // wipe it out again.
  void Rectangle(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern, bool xorMode) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Line(x1, y1, x2, y1, colour, pattern, xorMode, true);
    if (y2 > y1) Line(x1, y2, x2, y2, colour, pattern, xorMode, true);
    // Without a row between top and bottom the side line would run backwards: for rows 30 and 31
    // it would go from 31 to 30 and plot both corners again.
    if (y2 - y1 > 1) {
      Line(x1, y1 + 1, x1, y2 - 1, colour, pattern, xorMode, true);
      if (x2 > x1) Line(x2, y1 + 1, x2, y2 - 1, colour, pattern, xorMode, true);
    }
  }

  int Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
  }

  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0, allBits_ = 15;
  std::vector<std::uint8_t> pixels_;
};

// Stroked text as four font units to a pixel at size 4, rounded in floating point.
struct PlainText {
  const graph::StrokeFontData& font;
  int size, direction, justifyX, justifyY;

  int Units(int units) const {
    const int scale = size == 0 ? 4 : size;
    // A unit is scale / 16 of a pixel. At size 4, 10 units are 2.5 pixels and give 3. Because of
    // floor, halves go up for negative values too: -6 units are -1.5 and give -1.
    return static_cast<int>(std::floor(units * scale / 16.0 + 0.5));
  }
  int Width(const std::string& text) const {
    int units = 0;
    // Advances are added in font units and rounded once. At size 4, two advances of 5 units make
    // 10 units and 3 pixels, while rounding each would give only 2. The cast keeps characters
    // above 127 from becoming negative indexes.
    for (const char ch : text) units += font.glyphs[static_cast<std::uint8_t>(ch)].advance;
    return Units(units);
  }

  void Draw(Plain& plain, int x, int y, const std::string& text, int colour) const {
    const bool vertical = direction == graph::kVertDir;
    // Both directions are laid out in one frame, along and across the text. Vertical text runs up
    // the screen, so its along axis is -y, and the sign is turned back when a point is plotted.
    int along = vertical ? -y : x;
    const int across = vertical ? x : y;
    const int width = Width(text);
    if (justifyX == graph::kCenterText) along -= width / 2;
    if (justifyX == graph::kRightText) along -= width;
    const int top = justifyY == graph::kTopText      ? Units(font.capTop)
                    : justifyY == graph::kCenterText ? Units((font.capTop + font.baseline) / 2)
                                                     : Units(font.baseline);
    // Moves the text so that the font line chosen by the justification, the cap top, the middle or
    // the baseline, falls on the given point.
    const int line = across - top;
    int pen = 0, lastX = 0, lastY = 0;
    for (const char ch : text) {
      const graph::StrokeGlyph& glyph = font.glyphs[static_cast<std::uint8_t>(ch)];
      // The last point goes back to the screen's corner for each glyph, so a glyph whose first
      // move draws would start its line at (0, 0), not where the previous glyph ended.
      lastX = lastY = 0;
      for (int m = 0; m < glyph.count; ++m) {
        const graph::StrokeMove& move = font.moves[glyph.first + m];
        // The pen and the move are added before rounding, so a glyph's strokes do not pick up the
        // rounding of the glyphs before it.
        const int a = along + Units(pen + move.x), c = line + Units(move.y);
        const int sx = vertical ? c : a, sy = vertical ? -a : c;
        if (move.draw) plain.Line(lastX, lastY, sx, sy, colour, 0xFFFF, false, true);
        lastX = sx, lastY = sy;
      }
      pen += glyph.advance;
    }
  }
};

std::vector<std::uint8_t> Screen() {
  const auto pixels = platform::ThePc().vga.Pixels();
  return {pixels.begin(), pixels.end()};
}

// Where the screen and the plain framebuffer first differ, for the failure message.
std::string FirstDifference(const Plain& plain) {
  const platform::Vga& vga = platform::ThePc().vga;
  const auto pixels = vga.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == plain.Pixels()[i]) continue;
    return "first at (" + std::to_string(i % vga.Width()) + ", " + std::to_string(i / vga.Width()) +
           "): " + std::to_string(pixels[i]) + " instead of " + std::to_string(plain.Pixels()[i]);
  }
  return "none";
}

struct Style {
  int lineStyle;
  std::uint16_t pattern;  // the pattern the style draws with
};
// The pattern beside a predefined style must be the one that the library draws with, since the
// plain side knows only the pattern. For the user style it is the pattern passed to SetLineStyle
// that counts.
constexpr Style kStyles[] = {{graph::kSolidLn, 0xFFFF},   {graph::kDottedLn, 0xCCCC},
                             {graph::kCenterLn, 0xF8F8},  {graph::kDashedLn, 0xF0F0},
                             {graph::kUserBitLn, 0x8421}, {graph::kUserBitLn, 0x0001}};

class Raster : public ::testing::Test {
 protected:
  // Graphics start here and not in a constructor, so a test makes its Plain in its own body, when
  // there is a screen to copy.
  void SetUp() override { korvant_test::StartGraphics(); }

  // A coordinate mostly near the screen, sometimes anywhere in the 16-bit range.
  int Coordinate(int size) {
    // About one coordinate in eight comes from the whole 16-bit range. The rest reach a quarter of
    // the size beyond each edge: for 640, from -160 to 800.
    if (random_() % 8 == 0) return std::uniform_int_distribution(-32768, 32767)(random_);
    return std::uniform_int_distribution(-size / 4, size + size / 4)(random_);
  }
  int X() { return Coordinate(graph::GetMaxX() + 1); }
  int Y() { return Coordinate(graph::GetMaxY() + 1); }
  int Colour() { return std::uniform_int_distribution(0, 300)(random_); }
  // A write mode and a line style, set on both sides.
  bool PickStyle() {
    // The library is set here, but the plain side has to be told: callers pass pattern_ and the
    // returned mode to it. Picking again before the shape is drawn on both sides would make them
    // disagree.
    const Style& style = kStyles[random_() % std::size(kStyles)];
    graph::SetLineStyle(style.lineStyle, style.pattern, graph::kNormWidth);
    pattern_ = style.pattern;
    const bool xorMode = random_() % 2 == 0;
    graph::SetWriteMode(xorMode ? graph::kXorPut : graph::kCopyPut);
    return xorMode;
  }

  // The seed is fixed and each test has its own generator, so a failing case comes back on the
  // next run, and tests do not alter each other's shapes.
  std::mt19937 random_{19};
  std::uint16_t pattern_ = 0xFFFF;
};

// Lines of every slope and direction, single points, lines clipped at each edge or
// wholly off the screen, in both modes, on a busy screen.
TEST_F(Raster, LinesLeaveThePixelsOfThePlainRasteriser) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case fixed[] = {
      {5, 5, 5, 5},
      {20, 10, 10, 10},
      {30, 40, 30, 30},
      {0, 0, 639, 479},
      {639, 0, 0, 479},
      {3, 100, 9, 400},
      {600, 5, 12, 9},
      {-50, 240, 700, 241},
      {320, -50, 321, 600},
      {-10, -10, 5, 5},
      {630, 470, 700, 560},
      {-32768, -32768, 32767, 32767},
      {-32768, 0, 32767, 1},
      {32767, 479, -32768, 479},
      {100, 32767, 101, -32768},
      {-32768, -32768, 32767, -32768},
      {639, 479, 639, 479},
      {-1, 0, 0, -1},
  };
  Plain plain;
  // The second round draws the same lines with newly picked styles and colours over what the first
  // has left.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : fixed) {
      const bool xorMode = PickStyle();
      const int colour = Colour();
      graph::SetColor(colour);
      graph::Line(c.x1, c.y1, c.x2, c.y2);
      plain.Line(c.x1, c.y1, c.x2, c.y2, colour, pattern_, xorMode, true);
      ASSERT_EQ(Screen(), plain.Pixels())
          << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " xor " << xorMode << " pattern "
          << pattern_ << ": " << FirstDifference(plain);
    }
  }
  for (int i = 0; i < 3000; ++i) {
    const int x1 = X(), y1 = Y(), x2 = X(), y2 = Y();
    const bool xorMode = PickStyle();
    const int colour = Colour();
    graph::SetColor(colour);
    graph::Line(x1, y1, x2, y2);
    plain.Line(x1, y1, x2, y2, colour, pattern_, xorMode, true);
    // Comparing the whole screen for every line would be slow, so it is done for each hundredth
    // line and the last. The number in the message is only an upper bound: the line that went
    // wrong may be any since the previous comparison.
    if (i % 100 == 0 || i == 2999) {
      ASSERT_EQ(Screen(), plain.Pixels()) << "by line " << i << ": " << FirstDifference(plain);
    }
  }
}

// Joined segments touch each pixel once: a closed outline in XOR mode leaves out the
// end point of its last segment.
TEST_F(Raster, OutlinesLeaveThePixelsOfThePlainRasteriser) {
  Plain plain;
  for (int i = 0; i < 300; ++i) {
    std::vector<graph::PointType> points(1 + random_() % 6);
    for (graph::PointType& p : points) p = {X(), Y()};
    // Half the outlines are closed by repeating their first point. With a single point this gives
    // two equal points, a closing segment of no length whose end is left out, so nothing at all is
    // drawn.
    if (random_() % 2 == 0) points.push_back(points.front());
    const bool xorMode = PickStyle();
    const int colour = Colour();
    graph::SetColor(colour);
    graph::DrawPoly(points);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      // Only the last segment of a closed outline leaves out its end point. The others are plotted
      // with both ends, so the point where two of them meet is plotted by each one whose pattern
      // sets it, and in XOR mode two such plots cancel.
      const bool closes = k + 2 == points.size() && points.front().x == points.back().x &&
                          points.front().y == points.back().y;
      plain.Line(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y, colour, pattern_,
                 xorMode, !closes);
    }
    // A lone point has no segment, so the loop above draws nothing, yet DrawPoly is expected to
    // plot it as a line of one pixel.
    if (points.size() == 1) {
      plain.Line(points[0].x, points[0].y, points[0].x, points[0].y, colour, pattern_, xorMode,
                 true);
    }
    ASSERT_EQ(Screen(), plain.Pixels()) << "outline " << i << ": " << FirstDifference(plain);
  }
}

// Rectangles with their corners in any order, one pixel, one row or one column
// high or wide, and partly or wholly off the screen.
TEST_F(Raster, RectanglesLeaveThePixelsOfThePlainRasteriser) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case fixed[] = {{0, 0, 639, 479},     {10, 10, 10, 10},
                        {50, 20, 5, 20},      {7, 90, 7, 3},
                        {30, 30, 60, 31},     {30, 30, 31, 60},
                        {-20, -20, 700, 600}, {-9, 5, -1, 40},
                        {600, 400, 700, 500}, {-32768, -32768, 32767, 32767},
                        {100, 100, 90, 102}};
  Plain plain;
  for (const Case& c : fixed) {
    const bool xorMode = PickStyle();
    const int colour = Colour();
    graph::SetColor(colour);
    graph::Rectangle(c.x1, c.y1, c.x2, c.y2);
    plain.Rectangle(c.x1, c.y1, c.x2, c.y2, colour, pattern_, xorMode);
    ASSERT_EQ(Screen(), plain.Pixels())
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << ": " << FirstDifference(plain);
  }
  for (int i = 0; i < 1000; ++i) {
    const int x1 = X(), y1 = Y(), x2 = X(), y2 = Y();
    const bool xorMode = PickStyle();
    const int colour = Colour();
    graph::SetColor(colour);
    graph::Rectangle(x1, y1, x2, y2);
    plain.Rectangle(x1, y1, x2, y2, colour, pattern_, xorMode);
    if (i % 50 == 0 || i == 999) {
      ASSERT_EQ(Screen(), plain.Pixels()) << "by rectangle " << i << ": " << FirstDifference(plain);
    }
  }
}

// A pixel is always copied, whatever the write mode; off the screen nothing is drawn
// and 0 is read.
TEST_F(Raster, PixelsAreStoredAndReadBackInBothModes) {
  Plain plain;
  for (int i = 0; i < 20000; ++i) {
    const int x = X(), y = Y(), colour = Colour();
    graph::SetWriteMode(random_() % 2 == 0 ? graph::kXorPut : graph::kCopyPut);
    graph::PutPixel(x, y, colour);
    plain.Plot(x, y, colour, false);
    // Reads at a point picked separately from the one written, so it also meets older pixels,
    // untouched ones and places off the screen.
    const int rx = X(), ry = Y();
    ASSERT_EQ(graph::GetPixel(rx, ry), plain.Pixel(rx, ry)) << rx << "," << ry;
  }
  EXPECT_EQ(Screen(), plain.Pixels()) << FirstDifference(plain);
}

// Every stroked font, size, direction and justification, at points on and off the
// screen; the text's measures match too.
TEST_F(Raster, StrokedTextLeavesThePixelsOfThePlainRasteriser) {
  graph::RegisterFont(graph::kSmallFontImage);
  // The number is checked because fontNumbers uses the constant to select this font; with another
  // number the text would be compared with the wrong strokes.
  ASSERT_EQ(graph::InstallUserFont("os2f8x5"), kUserFont);
  graph::RegisterFont(graph::kUserFontImage);
  const graph::StrokeFontData* fonts[] = {graph::kSmallFontImage.font, graph::kUserFontImage.font};
  const int fontNumbers[] = {graph::kSmallFont, kUserFont};
  // Lines stay solid and copied for text, whatever the line settings.
  graph::SetLineStyle(graph::kDottedLn, 0, graph::kNormWidth);
  graph::SetWriteMode(graph::kXorPut);
  Plain plain;
  for (int i = 0; i < 600; ++i) {
    const int f = static_cast<int>(random_() % 2);
    // The random values stand directly for the library's constants: sizes 0 to 10, two directions
    // and three justifications each way. Inside braces they are drawn from left to right, so the
    // sequence is the same with every compiler.
    const PlainText text{*fonts[f], static_cast<int>(random_() % 11),
                         static_cast<int>(random_() % 2), static_cast<int>(random_() % 3),
                         static_cast<int>(random_() % 3)};
    std::string chars(1 + random_() % 12, ' ');
    for (char& ch : chars) ch = static_cast<char>(random_() % 256);
    const int x = std::uniform_int_distribution(-100, 740)(random_);
    const int y = std::uniform_int_distribution(-100, 580)(random_);
    const int colour = Colour();
    graph::SetTextStyle(fontNumbers[f], text.direction, text.size);
    graph::SetTextJustify(text.justifyX, text.justifyY);
    graph::SetColor(colour);
    graph::OutTextXY(x, y, chars);
    text.Draw(plain, x, y, chars, colour);
    ASSERT_EQ(Screen(), plain.Pixels()) << "text " << i << " font " << fontNumbers[f] << " size "
                                        << text.size << ": " << FirstDifference(plain);
    // The measures hold for vertical text too: width is always along the text, and height runs
    // from the cap top to the baseline.
    ASSERT_EQ(graph::TextWidth(chars), text.Width(chars));
    ASSERT_EQ(graph::TextHeight(chars), text.Units(fonts[f]->baseline - fonts[f]->capTop));
  }
  // Two blank screens would also be equal, so this makes sure that the comparisons above had text
  // to compare.
  EXPECT_GT(std::ranges::count_if(Screen(), [](std::uint8_t p) { return p != 0; }), 10000)
      << "the text drew hardly anything";
}

// The 8 x 8 font at every size and direction, justified every way, on and off the
// screen: each set bit an n x n block, clipped a pixel at a time.
TEST_F(Raster, BitmapTextLeavesThePixelsOfThePlainRasteriser) {
  graph::SetWriteMode(graph::kXorPut);  // text is copied whatever the write mode
  Plain plain;
  for (int i = 0; i < 400; ++i) {
    // Size 0 is drawn like size 1 here, while for stroked text it counts as size 4.
    const int size = static_cast<int>(random_() % 11), n = size == 0 ? 1 : size;
    const bool vertical = random_() % 2 == 0;
    const int justifyX = static_cast<int>(random_() % 3),
              justifyY = static_cast<int>(random_() % 3);
    std::string chars(1 + random_() % 6, ' ');
    for (char& ch : chars) ch = static_cast<char>(random_() % 256);
    const int x = std::uniform_int_distribution(-100, 740)(random_);
    const int y = std::uniform_int_distribution(-100, 580)(random_);
    const int colour = Colour();
    graph::SetTextStyle(graph::kDefaultFont, vertical ? graph::kVertDir : graph::kHorizDir, size);
    graph::SetTextJustify(justifyX, justifyY);
    graph::SetColor(colour);
    graph::OutTextXY(x, y, chars);

    const int width = 8 * n * static_cast<int>(chars.size());
    // For three characters at size 2 the width is 8 x 2 x 3 = 48, so centred text starts 24 before
    // the point and right-justified text 48 before it.
    const int along = (vertical ? -y : x) - (justifyX == graph::kCenterText  ? width / 2
                                             : justifyX == graph::kRightText ? width
                                                                             : 0);
    // At size 2 a cell is 16 rows high: centring moves it by 8, and bottom justification by 15,
    // which puts its last row on the point itself.
    const int across = (vertical ? x : y) - (justifyY == graph::kTopText      ? 0
                                             : justifyY == graph::kCenterText ? 4 * n
                                                                              : 8 * n - 1);
    for (std::size_t c = 0; c < chars.size(); ++c) {
      const graph::BitmapGlyph& glyph = graph::kBitmapFont8x8[static_cast<std::uint8_t>(chars[c])];
      for (int row = 0; row < 8 * n; ++row) {
        for (int col = 0; col < 8 * n; ++col) {
          // Dividing by n leads from a pixel of the enlarged cell back to its font bit, with bit 7
          // as the leftmost column. At size 3, columns 0 to 2 all read bit 7.
          if (!((glyph[row / n] >> (7 - col / n)) & 1)) continue;
          const int a = along + static_cast<int>(c) * 8 * n + col, k = across + row;
          vertical ? plain.Plot(k, -a, colour, false) : plain.Plot(a, k, colour, false);
        }
      }
    }
    ASSERT_EQ(Screen(), plain.Pixels())
        << "text " << i << " size " << size << ": " << FirstDifference(plain);
  }
}

// The 320 x 200 mode has its own width and 256 colours.
TEST_F(Raster, TheTwoHundredFiftySixColourModeDrawsLikeThePlainRasteriser) {
  int driver = graph::InstallUserDriver("SVGA256");
  graph::RegisterDriver(graph::kSvga256DriverImage);
  int mode = graph::kSvga320x200;
  // Replaces the mode that SetUp started. The Plain below must come after it, because it takes its
  // width, height and colour mask from the current mode, and X and Y follow the new size as well.
  graph::InitGraph(driver, mode, "");
  ASSERT_EQ(graph::GraphResult(), graph::grOk);
  Plain plain;
  for (int i = 0; i < 1000; ++i) {
    const bool xorMode = PickStyle();
    const int colour = Colour();
    graph::SetColor(colour);
    const int x1 = X(), y1 = Y(), x2 = X(), y2 = Y();
    if (i % 2 == 0) {
      graph::Line(x1, y1, x2, y2);
      plain.Line(x1, y1, x2, y2, colour, pattern_, xorMode, true);
    } else {
      graph::Rectangle(x1, y1, x2, y2);
      plain.Rectangle(x1, y1, x2, y2, colour, pattern_, xorMode);
    }
    // Plotted in copy mode on the plain side even when the shape before it was drawn with XOR, as
    // the write mode does not apply to single pixels.
    graph::PutPixel(x2, y1, colour);
    plain.Plot(x2, y1, colour, false);
  }
  EXPECT_EQ(Screen(), plain.Pixels()) << FirstDifference(plain);
}

}  // namespace
