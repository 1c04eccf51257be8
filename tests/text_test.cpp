/*
 * Draws text on a headless 640 x 480 screen and judges it by the pixels that come out, not by
 * comparing stored pictures. Most layout checks draw one string at the screen's centre and measure
 * the box around its ink, while the punctuation checks isolate one glyph's pixels and split them
 * into touching groups. Widths reported by TextWidth are held against what was drawn or against
 * each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"

namespace {

// Starts inside out, so that the first pixel found sets all four sides through min and max. With
// no pixel, right stays -1, which is what empty() tests. All sides are inclusive.
struct Box {
  int left = 10000, top = 10000, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The box around every pixel that is not colour 0.
Box Drawn() {
  Box b;
  const platform::Vga& vga = platform::ThePc().vga;
  for (int y = 0; y < vga.Height(); ++y) {
    for (int x = 0; x < vga.Width(); ++x) {
      if (vga.Pixels()[static_cast<std::size_t>(y) * vga.Width() + x] == 0) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// Clears the screen first, so the box returned belongs to this text alone. The style and
// justification set here stay in force after the call.
Box Draw(int font, int size, int horizontal, int vertical, const std::string& text) {
  graph::ClearDevice();
  graph::SetTextStyle(font, graph::kHorizDir, size);
  graph::SetTextJustify(horizontal, vertical);
  graph::OutTextXY(320, 240, text);
  return Drawn();
}

class Text : public ::testing::Test {
 protected:
  // Runs before each test, so no text style or pixel carries over from the one before.
  void SetUp() override { korvant_test::StartGraphics(); }
};

TEST_F(Text, BitmapFontCellsSitWhereTheJustificationPutsThem) {
  // "H" fills its cell's height; the cell is 8 x 8 at size 1, 16 x 16 at size 2.
  struct Case {
    int size, horizontal, vertical;
    int cellLeft, cellTop;
  };
  // For an 8-pixel cell at x = 320, centring gives 320 - 4 = 316 and right text 320 - 8 = 312,
  // with columns 312 to 319. Bottom text differs: its cell starts at 240 - 7 = 233, so its last
  // row is the point's own row, 240.
  const Case cases[] = {
      {1, graph::kLeftText, graph::kTopText, 320, 240},
      {1, graph::kCenterText, graph::kCenterText, 316, 236},
      {1, graph::kRightText, graph::kBottomText, 312, 233},
      {2, graph::kLeftText, graph::kTopText, 320, 240},
      {0, graph::kCenterText, graph::kTopText, 316, 240},  // size 0 draws as 1
  };
  for (const Case& c : cases) {
    const Box b = Draw(graph::kDefaultFont, c.size, c.horizontal, c.vertical, "H");
    const int n = c.size == 0 ? 1 : c.size;
    ASSERT_FALSE(b.empty());
    // The ink only has to lie within the cell, as a glyph need not touch the cell's side columns.
    EXPECT_GE(b.left, c.cellLeft) << c.size << " " << c.horizontal << " " << c.vertical;
    EXPECT_LT(b.right, c.cellLeft + 8 * n);
    EXPECT_GE(b.top, c.cellTop);
    EXPECT_LT(b.bottom, c.cellTop + 8 * n);
    EXPECT_EQ(graph::TextWidth("H"), 8 * n);
  }
  graph::SetTextStyle(graph::kDefaultFont, graph::kHorizDir, 1);
  // Seven characters of 8 pixels each.
  EXPECT_EQ(graph::TextWidth("Korvant"), 56);
}

TEST_F(Text, StrokedFontsJustifyAroundThePoint) {
  for (const int font : {graph::kSmallFont, 11}) {
    graph::SetTextStyle(font, graph::kHorizDir, 4);
    const int width = graph::TextWidth("HELLO");
    // A width near zero would make the bounds below say nothing, so the test stops here.
    ASSERT_GT(width, 10) << font;

    const Box left = Draw(font, 4, graph::kLeftText, graph::kCenterText, "HELLO");
    EXPECT_GE(left.left, 320) << font;
    EXPECT_LE(left.right, 320 + width);
    const Box right = Draw(font, 4, graph::kRightText, graph::kCenterText, "HELLO");
    EXPECT_LE(right.right, 320) << font;
    EXPECT_GE(right.left, 320 - width);
    const Box centre = Draw(font, 4, graph::kCenterText, graph::kCenterText, "HELLO");
    // The middle of the ink may be off a little, as the space around the first and last letters
    // counts in the width but leaves no pixels.
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 320, 2.0) << font;
    EXPECT_NEAR((centre.top + centre.bottom) / 2.0, 240, 1.0) << "capitals centred on y";
    const Box top = Draw(font, 4, graph::kLeftText, graph::kTopText, "HELLO");
    EXPECT_NEAR(top.top, 240, 1.0) << font;
  }
}

TEST_F(Text, StrokedSizesScaleTheTextAndFitTheToolkitsRows) {
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 4);
  // Size 4 is the natural size, so size 7 must come out 7/4 as wide: 40 pixels would become 70.
  // The tolerance of 2 leaves room for rounding.
  const int natural = graph::TextWidth("12345");
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 0);
  EXPECT_EQ(graph::TextWidth("12345"), natural) << "size 0 draws at the natural size";
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 7);
  EXPECT_NEAR(graph::TextWidth("12345"), natural * 7 / 4.0, 2.0);

  // A list row of the file dialog is 14 pixels; a button caption has 17.
  const Box row = Draw(graph::kSmallFont, 4, graph::kCenterText, graph::kCenterText, "Agjy|");
  // Both edges are inclusive, hence the + 1. The sample mixes a capital, descenders and a bar to
  // reach the full height of the font, and the limit leaves one pixel of the row free.
  EXPECT_LE(row.bottom - row.top + 1, 13);
  const Box caption = Draw(11, 0, graph::kCenterText, graph::kCenterText, "Agjy|");
  EXPECT_LE(caption.bottom - caption.top + 1, 15);
}

TEST_F(Text, ToolkitSymbolsHaveGlyphsInEveryFont) {
  for (const int font : {graph::kDefaultFont, graph::kSmallFont, 11}) {
    for (const int code : {26, 30, 31, 242, 243, 0xF8, 0xFB}) {
      // The count-and-character constructor makes a one-character string of any code, also of
      // those above 127.
      const Box b = Draw(font, 0, graph::kLeftText, graph::kTopText, std::string(1, char(code)));
      EXPECT_FALSE(b.empty()) << "font " << font << " code " << code;
    }
  }
}

using Pixel = std::pair<int, int>;  // y, x

// The pixels that `glyph` adds after `before` (so that it starts at several pen
// positions) at the left top of the screen.
std::set<Pixel> GlyphPixels(int font, int size, const std::string& before, char glyph) {
  // Draws the text on a cleared screen and collects its ink from the top left 200 x 60 pixels, so
  // the text must fit there.
  const auto drawn = [&](const std::string& text) {
    graph::ClearDevice();
    graph::SetTextStyle(font, graph::kHorizDir, size);
    graph::SetTextJustify(graph::kLeftText, graph::kTopText);
    graph::OutTextXY(10, 10, text);
    std::set<Pixel> pixels;
    const platform::Vga& vga = platform::ThePc().vga;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (vga.Pixels()[static_cast<std::size_t>(y) * vga.Width() + x] != 0) pixels.insert({y, x});
      }
    }
    return pixels;
  };
  const std::set<Pixel> prefix = drawn(before);
  std::set<Pixel> added;
  // Draws the prefix again with the glyph behind it and keeps only the new pixels. A glyph pixel
  // that falls on the prefix's ink is not counted.
  for (const Pixel& p : drawn(before + glyph)) {
    if (!prefix.count(p)) added.insert(p);
  }
  return added;
}

// The pixels in groups that touch (also corner to corner), top group first.
std::vector<std::set<Pixel>> Groups(std::set<Pixel> pixels) {
  std::vector<std::set<Pixel>> groups;
  while (!pixels.empty()) {
    std::set<Pixel> group;
    // A flood fill from the first pixel left. The set sorts by y and then x, so each group starts
    // at the topmost remaining pixel, which puts the groups in order from the top.
    std::vector<Pixel> open{*pixels.begin()};
    pixels.erase(pixels.begin());
    while (!open.empty()) {
      const Pixel p = open.back();
      open.pop_back();
      group.insert(p);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const auto next = pixels.find({p.first + dy, p.second + dx});
          if (next == pixels.end()) continue;
          open.push_back(*next);
          // Taken out as soon as it is found, so that no pixel enters the open list twice and the
          // loop ends.
          pixels.erase(next);
        }
      }
    }
    groups.push_back(group);
  }
  return groups;
}

int Height(const std::set<Pixel>& group) {
  // Pairs sort by y first, so the first and last members hold the top and bottom rows: rows 12 to
  // 14 give 3. The group must not be empty.
  return group.rbegin()->first - group.begin()->first + 1;
}

// At the small sizes a dot is a dot (one pixel at size 4, at most two at 7), not a dash; a colon is
// two dots; a comma and a semicolon's lower part reach below the dot's row.
TEST_F(Text, PunctuationStaysLegibleAtTheSmallSizes) {
  for (const int font : {graph::kSmallFont, 11}) {
    for (const int size : {4, 7}) {
      // Prefixes of different widths move the glyph to other pen positions, where its scaled
      // strokes may round to other pixels.
      for (const char* before : {"", "x", "xx", "xxx", "3"}) {
        const std::string what = "font " + std::to_string(font) + " size " + std::to_string(size) +
                                 " after '" + before + "'";
        const auto dot = Groups(GlyphPixels(font, size, before, '.'));
        // The group counts are asserted before a group is indexed, since an undrawn glyph gives an
        // empty list.
        ASSERT_EQ(dot.size(), 1u) << what;
        const std::size_t dotMost = size == 4 ? 1 : 2;  // two pixels side by side read "-"
        EXPECT_LE(dot[0].size(), dotMost) << what << ": '.'";
        const auto dash = Groups(GlyphPixels(font, size, before, '-'));
        ASSERT_EQ(dash.size(), 1u) << what;
        EXPECT_GE(dash[0].size(), 3u) << what << ": '-'";
        const auto colon = Groups(GlyphPixels(font, size, before, ':'));
        ASSERT_EQ(colon.size(), 2u) << what << ": ':'";
        EXPECT_LE(colon[0].size(), dotMost) << what << ": ':'";
        EXPECT_LE(colon[1].size(), dotMost) << what << ": ':'";
        const auto semicolon = Groups(GlyphPixels(font, size, before, ';'));
        ASSERT_EQ(semicolon.size(), 2u) << what << ": ';'";
        EXPECT_LE(semicolon[0].size(), dotMost) << what << ": ';'";
        // Groups come top first, so 0 is the dot and 1 the part with the tail.
        EXPECT_GE(Height(semicolon[1]), 3) << what << ": ';' has a tail";
        const auto comma = Groups(GlyphPixels(font, size, before, ','));
        ASSERT_EQ(comma.size(), 1u) << what << ": ','";
        EXPECT_GE(Height(comma[0]), 3) << what << ": ',' has a tail";
        EXPECT_GT(comma[0].rbegin()->first, dot[0].rbegin()->first) << what << ": below the dot";
      }
    }
  }
}

TEST_F(Text, AnUnregisteredFontFallsBackToTheBitmapFont) {
  graph::SetTextStyle(4, graph::kHorizDir, 1);
  EXPECT_EQ(graph::GraphResult(), graph::grFontNotFound);
  // Two cells of 8 pixels show that the bitmap font is in use at the size asked for, although the
  // call reported an error.
  EXPECT_EQ(graph::TextWidth("ab"), 16);
}

TEST_F(Text, TextIsClippedAtTheScreenEdge) {
  graph::SetTextStyle(graph::kDefaultFont, graph::kHorizDir, 1);
  graph::SetTextJustify(graph::kLeftText, graph::kTopText);
  // Only the top left 4 x 4 pixels of the first cell are on the screen; the second cell starts at
  // x = 644, wholly outside. Some ink must still show, so dropping the whole text would fail.
  graph::OutTextXY(636, 476, "WW");
  const Box b = Drawn();
  EXPECT_LE(b.right, 639);
  EXPECT_LE(b.bottom, 479);
  EXPECT_FALSE(b.empty());
}

}  // namespace
