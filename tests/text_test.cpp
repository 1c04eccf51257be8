#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics/graph.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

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

Box Draw(int font, int size, int horizontal, int vertical, const std::string& text) {
  graph::ClearDevice();
  graph::SetTextStyle(font, graph::kHorizDir, size);
  graph::SetTextJustify(horizontal, vertical);
  graph::OutTextXY(320, 240, text);
  return Drawn();
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override { korvant_test::StartGraphics(); }
};

TEST_F(Text, BitmapFontCellsSitWhereTheJustificationPutsThem) {
  // "H" fills its cell's height; the cell is 8 x 8 at size 1, 16 x 16 at size 2.
  struct Case {
    int size, horizontal, vertical;
    int cellLeft, cellTop;
  };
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
    EXPECT_GE(b.left, c.cellLeft) << c.size << " " << c.horizontal << " " << c.vertical;
    EXPECT_LT(b.right, c.cellLeft + 8 * n);
    EXPECT_GE(b.top, c.cellTop);
    EXPECT_LT(b.bottom, c.cellTop + 8 * n);
    EXPECT_EQ(graph::TextWidth("H"), 8 * n);
  }
  graph::SetTextStyle(graph::kDefaultFont, graph::kHorizDir, 1);
  EXPECT_EQ(graph::TextWidth("Korvant"), 56);
}

TEST_F(Text, StrokedFontsJustifyAroundThePoint) {
  for (const int font : {graph::kSmallFont, 11}) {
    graph::SetTextStyle(font, graph::kHorizDir, 4);
    const int width = graph::TextWidth("HELLO");
    ASSERT_GT(width, 10) << font;

    const Box left = Draw(font, 4, graph::kLeftText, graph::kCenterText, "HELLO");
    EXPECT_GE(left.left, 320) << font;
    EXPECT_LE(left.right, 320 + width);
    const Box right = Draw(font, 4, graph::kRightText, graph::kCenterText, "HELLO");
    EXPECT_LE(right.right, 320) << font;
    EXPECT_GE(right.left, 320 - width);
    const Box centre = Draw(font, 4, graph::kCenterText, graph::kCenterText, "HELLO");
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 320, 2.0) << font;
    EXPECT_NEAR((centre.top + centre.bottom) / 2.0, 240, 1.0) << "capitals centred on y";
    const Box top = Draw(font, 4, graph::kLeftText, graph::kTopText, "HELLO");
    EXPECT_NEAR(top.top, 240, 1.0) << font;
  }
}

TEST_F(Text, StrokedSizesScaleTheTextAndFitTheToolkitsRows) {
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 4);
  const int natural = graph::TextWidth("12345");
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 0);
  EXPECT_EQ(graph::TextWidth("12345"), natural) << "size 0 draws at the natural size";
  graph::SetTextStyle(graph::kSmallFont, graph::kHorizDir, 7);
  EXPECT_NEAR(graph::TextWidth("12345"), natural * 7 / 4.0, 2.0);

  // A list row of the file dialog is 14 pixels; a button caption has 17.
  const Box row = Draw(graph::kSmallFont, 4, graph::kCenterText, graph::kCenterText, "Agjy|");
  EXPECT_LE(row.bottom - row.top + 1, 13);
  const Box caption = Draw(11, 0, graph::kCenterText, graph::kCenterText, "Agjy|");
  EXPECT_LE(caption.bottom - caption.top + 1, 15);
}

TEST_F(Text, ToolkitSymbolsHaveGlyphsInEveryFont) {
  for (const int font : {graph::kDefaultFont, graph::kSmallFont, 11}) {
    for (const int code : {26, 30, 31, 242, 243, 0xF8, 0xFB}) {
      const Box b = Draw(font, 0, graph::kLeftText, graph::kTopText, std::string(1, char(code)));
      EXPECT_FALSE(b.empty()) << "font " << font << " code " << code;
    }
  }
}

TEST_F(Text, AnUnregisteredFontFallsBackToTheBitmapFont) {
  graph::SetTextStyle(4, graph::kHorizDir, 1);
  EXPECT_EQ(graph::GraphResult(), graph::grFontNotFound);
  EXPECT_EQ(graph::TextWidth("ab"), 16);
}

TEST_F(Text, TextIsClippedAtTheScreenEdge) {
  graph::SetTextStyle(graph::kDefaultFont, graph::kHorizDir, 1);
  graph::SetTextJustify(graph::kLeftText, graph::kTopText);
  graph::OutTextXY(636, 476, "WW");
  const Box b = Drawn();
  EXPECT_LE(b.right, 639);
  EXPECT_LE(b.bottom, 479);
  EXPECT_FALSE(b.empty());
}

}  // namespace
