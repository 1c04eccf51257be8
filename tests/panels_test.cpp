/*
 * Draws captions, panels, edges, grooves and relief lines on a test desktop and reads the screen
 * back pixel by pixel. The fixture starts a desktop before each test, and several table tests
 * restart it for every case so that the next one begins on a blank screen. The drawing code takes
 * its bevel width, relief flag and hot letter style from the globals `toolkit` and `settings`, so
 * tests change these after the restart and before drawing. Positions within text are computed from
 * the caption font's own measures rather than fixed.
 */
#include "toolkit/core/panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::settings;
using korvant::toolkit;
using korvant_test::CountColour;
using korvant_test::PixelAt;
namespace gr = korvant::gr;

// A raised shape has kLight above and to the left and kDark below and to the right; a sunken one
// swaps them. Colour 11 also appears below as the colour of disabled text.
constexpr int kPanel = 14, kLight = 12, kDark = 11;

// The lowest row of the box holding a pixel other than `background`, or -1.
int LowestInk(int x1, int y1, int x2, int y2, int background) {
  // Rows are scanned from the bottom up, so the first pixel found lies on the lowest row. Both
  // corners belong to the box.
  for (int y = y2; y >= y1; --y) {
    for (int x = x1; x <= x2; ++x) {
      if (PixelAt(x, y) != background) return y;
    }
  }
  return -1;
}

// The box as rows of letters: L light edge, D dark edge, F the fill, . anything else.
std::vector<std::string> Picture(int x1, int y1, int x2, int y2, int light, int dark, int fill) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      const int c = PixelAt(x, y);
      // The colours are tried in this order, so the three passed in must differ for the letters to
      // be unambiguous.
      row += c == light ? 'L' : c == dark ? 'D' : c == fill ? 'F' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // A fresh machine for the next case of a table.
  void Restart() { desk_ = &korvant_test::StartDesktop(); }
  // A background for text drawn in colour 0, the desktop's own colour.
  void Backdrop() {
    gr::SetFillStyle(gr::kSolidFill, kPanel);
    gr::Bar(80, 70, 300, 130);
  }
  // The caption font's measures, as DrawHotText uses them.
  static int Width(std::string_view text) {
    // TextWidth measures in the current style, which drawing may have changed, so the caption font
    // is selected first. The selection stays in force afterwards.
    gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
    return gr::TextWidth(text);
  }
  static int HalfHeight() {
    gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
    return gr::TextHeight("P") / 2;
  }
  korvant::Desktop* desk_ = nullptr;
};

TEST_F(PanelsTest, HotLettersInColourOrUnderlined) {
  struct Case {
    bool inColour, enabled;
    int hotColour, normalColour;
    bool underlined;
  };
  // With colour off, the hot letter is drawn in the normal colour and only the underline sets it
  // apart; being disabled changes the colours but not the underline.
  const Case cases[] = {
      {true, true, 4, 0, false},
      {false, true, 0, 0, true},
      {true, false, 11, 11, false},  // disabled: every segment in disabledColour
      {false, false, 11, 11, true},
  };
  constexpr int x = 100, y = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inColour " << c.inColour << " enabled " << c.enabled);
    Restart();
    settings.hotLetterInColour = c.inColour;
    Backdrop();
    korvant::DrawHotText(x, y, "~P~rocent", c.enabled, *desk_);
    // Tildes take up no room, so "P" starts at x and "rocent" directly after it at x + p. The text
    // is centred on y, which puts its rows within h of it.
    const int p = Width("P"), rest = Width("rocent"), h = HalfHeight();
    const int top = y - h, bottom = y + h, under = y + h + 4;
    // The letters of each segment, and nothing in the other segment's colour.
    EXPECT_GT(CountColour(x, top, x + p - 1, bottom, c.hotColour), 0);
    EXPECT_GT(CountColour(x + p, top, x + p + rest - 1, bottom, c.normalColour), 0);
    // When both segments share a colour, finding the other segment's colour proves nothing, so
    // these two checks are skipped.
    if (c.hotColour != c.normalColour) {
      EXPECT_EQ(CountColour(x, top, x + p - 1, bottom, c.normalColour), 0);
      EXPECT_EQ(CountColour(x + p, top, x + p + rest - 1, bottom, c.hotColour), 0);
    }
    // The underline lies under the hot segment only.
    EXPECT_EQ(CountColour(x, bottom + 1, x + p - 1, under, c.hotColour) > 0, c.underlined);
    // The box starts one row below the letters, so any ink in it could only be an underline
    // running on too far.
    EXPECT_EQ(LowestInk(x + p, bottom + 1, x + p + rest - 1, under, kPanel), -1);
    // Drawing must leave the mouse cursor showing.
    EXPECT_TRUE(platform::ThePc().mouse.CursorVisible());
  }
}

TEST_F(PanelsTest, AnUnclosedHotSegmentIsUnderlinedTwoRowsLower) {
  settings.hotLetterInColour = false;
  Backdrop();
  korvant::DrawHotText(100, 100, "~d~", true, *desk_);
  korvant::DrawHotText(200, 100, "~d", true, *desk_);
  // Both texts have the same letter and the same centre, so the lowest ink in each box is its
  // underline and the two rows can be compared directly.
  const int closed = LowestInk(100, 90, 120, 120, kPanel);
  // A result of -1 would mean that nothing was drawn; a row below the centre shows that there is
  // ink to compare.
  ASSERT_GT(closed, 100);
  EXPECT_EQ(LowestInk(200, 90, 220, 120, kPanel), closed + 2);
}

TEST_F(PanelsTest, TheCharacterAfterATildeIsAlwaysText) {
  Backdrop();
  // "a", then the hot segment "~b": a doubled tilde shows one tilde.
  korvant::DrawHotText(100, 100, "a~~b", true, *desk_);
  const int a = Width("a"), tilde = Width("~"), b = Width("b");
  EXPECT_GT(CountColour(100, 90, 100 + a - 1, 110, 0), 0);
  EXPECT_EQ(CountColour(100, 90, 100 + a - 1, 110, settings.hotLetterColour), 0);
  EXPECT_GT(CountColour(100 + a, 90, 100 + a + tilde - 1, 110, settings.hotLetterColour), 0);
  EXPECT_GT(
      CountColour(100 + a + tilde, 90, 100 + a + tilde + b - 1, 110, settings.hotLetterColour), 0);
  // Nothing after the "a" may be in the normal colour 0: the first tilde opens the hot segment and
  // no later one closes it.
  EXPECT_EQ(CountColour(100 + a, 90, 140, 110, 0), 0);
}

TEST_F(PanelsTest, ReliefTextHasALightAndADarkRim) {
  for (const bool sunken : {false, true}) {
    SCOPED_TRACE(sunken ? "sunken" : "raised");
    Backdrop();
    // A one-column stroke: where its rim goes is easy to see.
    gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
    // The plain stroke must land where DrawReliefText will put its own, so it is set
    // left-justified and vertically centred at the same point.
    gr::SetTextJustify(gr::kLeftText, gr::kCenterText);
    gr::SetColor(5);
    gr::OutTextXY(100, 100, "|");
    int column = -1, top = 200, bottom = -1;
    for (int y = 80; y <= 120; ++y) {
      for (int x = 95; x <= 110; ++x) {
        if (PixelAt(x, y) != 5) continue;
        // The rim checks below assume a stroke one column wide, so a font that drew "|" wider must
        // stop the test here.
        ASSERT_TRUE(column == -1 || column == x);
        column = x, top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_NE(column, -1);
    // Painting the backdrop again removes the plain stroke, leaving only the relief version to be
    // measured.
    Backdrop();
    korvant::DrawReliefText(100, 100, "|", sunken, 5, *desk_);
    const int upper = sunken ? kDark : kLight, lower = sunken ? kLight : kDark;
    const int mid = (top + bottom) / 2;
    EXPECT_EQ(PixelAt(column, mid), 5);
    EXPECT_EQ(PixelAt(column - 1, mid), upper);
    EXPECT_EQ(PixelAt(column, top - 1), upper);
    EXPECT_EQ(PixelAt(column + 1, mid), lower);
    EXPECT_EQ(PixelAt(column, bottom + 1), lower);
    // The corners at the upper right and lower left, where the light and dark rims would meet, get
    // neither colour.
    EXPECT_EQ(PixelAt(column + 1, top - 1), kPanel);
    EXPECT_EQ(PixelAt(column - 1, bottom + 1), kPanel);
  }
}

TEST_F(PanelsTest, HotTextWithReliefKeepsTheSegmentColours) {
  toolkit.reliefText = true;
  Backdrop();
  korvant::DrawHotText(100, 100, "~P~rocent", true, *desk_);
  const int p = Width("P");
  EXPECT_GT(CountColour(100, 90, 100 + p - 1, 110, settings.hotLetterColour), 0);
  EXPECT_GT(CountColour(100 + p, 90, 160, 110, 0), 0);
  // The box starts at 95, left of the text at 100, to take in the rim on the first letter's left
  // side.
  EXPECT_GT(CountColour(95, 90, 160, 110, kLight), 0);
  EXPECT_GT(CountColour(95, 90, 160, 110, kDark), 0);
}

TEST_F(PanelsTest, PanelEdgesAreBevelWidthLinesWithTheLightOnesShortened) {
  struct Case {
    int bevelWidth;
    // The 4 x 4 corners, one pixel outside the panel included.
    std::vector<std::string> topRight, bottomLeft;
  };
  // The dark edges own the shared corners and each inner light line stops one pixel sooner. At
  // width 2 the top row ends "LLD" and the row below it "LDD", so the light loses a column per row
  // and the corner is cut diagonally. Width 0 leaves bare fill.
  const Case cases[] = {
      {0, {"....", "FFF.", "FFF.", "FFF."}, {".FFF", ".FFF", ".FFF", "...."}},
      {1, {"....", "LLD.", "FFD.", "FFD."}, {".LFF", ".LFF", ".DDD", "...."}},
      {2, {"....", "LLD.", "LDD.", "FDD."}, {".LLF", ".LDD", ".DDD", "...."}},
  };
  constexpr int x1 = 100, y1 = 100, x2 = 160, y2 = 140, fill = 5;
  for (const bool sunken : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "bevelWidth " << c.bevelWidth << " sunken " << sunken);
      Restart();
      toolkit.bevelWidth = static_cast<std::int16_t>(c.bevelWidth);
      korvant::DrawPanel(x1, y1, x2, y2, fill, sunken, *desk_);
      // Swapping the two colours for a sunken panel lets the same letter pictures serve both
      // cases.
      const int light = sunken ? kDark : kLight, dark = sunken ? kLight : kDark;
      EXPECT_EQ(Picture(x2 - 2, y1 - 1, x2 + 1, y1 + 2, light, dark, fill), c.topRight);
      EXPECT_EQ(Picture(x1 - 1, y2 - 2, x1 + 2, y2 + 1, light, dark, fill), c.bottomLeft);
      const int w = c.bevelWidth, midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;
      for (int i = 0; i < w; ++i) {
        EXPECT_EQ(PixelAt(midX, y1 + i), light) << i;
        EXPECT_EQ(PixelAt(x1 + i, midY), light) << i;
        EXPECT_EQ(PixelAt(x2 - i, midY), dark) << i;
        EXPECT_EQ(PixelAt(midX, y2 - i), dark) << i;
      }
      // The inside must be fill and nothing else: 61 x 41 pixels at width 0, 57 x 37 at width 2.
      EXPECT_EQ(CountColour(x1 + w, y1 + w, x2 - w, y2 - w, fill),
                (x2 - x1 + 1 - 2 * w) * (y2 - y1 + 1 - 2 * w));
    }
  }
}

TEST_F(PanelsTest, AnEdgeLeavesTheInsideAlone) {
  toolkit.bevelWidth = 2;
  gr::SetFillStyle(gr::kSolidFill, 9);
  gr::Bar(100, 100, 160, 140);
  korvant::DrawEdge(100, 100, 160, 140, true, *desk_);
  EXPECT_EQ(PixelAt(101, 120), kDark);
  EXPECT_EQ(PixelAt(159, 120), kLight);
  // Two rows of edge on each side leave columns 102 to 158 and rows 102 to 138, which must keep
  // the colour 9 painted beforehand.
  EXPECT_EQ(CountColour(102, 102, 158, 138, 9), 57 * 37);
}

TEST_F(PanelsTest, ADoublePanelHasASunkenEdgeInside) {
  // The outer edge is raised, light on the left at 100 and dark on the right at 200. The inner one
  // lies 5 pixels in, at 105 and 195, with the colours the other way round; 103 falls in the gap
  // between them.
  korvant::DrawDoublePanel(100, 100, 200, 160, 5, *desk_);
  EXPECT_EQ(PixelAt(100, 130), kLight);
  EXPECT_EQ(PixelAt(200, 130), kDark);
  EXPECT_EQ(PixelAt(105, 130), kDark);
  EXPECT_EQ(PixelAt(150, 105), kDark);
  EXPECT_EQ(PixelAt(195, 130), kLight);
  EXPECT_EQ(PixelAt(150, 155), kLight);
  EXPECT_EQ(PixelAt(103, 130), kPanel);
  EXPECT_EQ(PixelAt(150, 130), kPanel);
}

TEST_F(PanelsTest, ATextPanelCentresItsTextAndLeavesTheFillAtColourSeven) {
  korvant::DrawTextPanel(100, 100, 201, 130, "H", 1, 15, false, *desk_);
  int left = 999, right = -1, top = 999, bottom = -1;
  for (int y = 101; y < 130; ++y) {
    for (int x = 101; x < 201; ++x) {
      if (PixelAt(x, y) != 15) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_NE(right, -1);
  // The panel's middle is 150.5 across and 115 down. The tolerance allows for a letter whose width
  // or height does not divide evenly about it.
  EXPECT_NEAR((left + right) / 2.0, 150, 1.5);
  EXPECT_NEAR((top + bottom) / 2.0, 115, 1.5);
  EXPECT_EQ(PixelAt(110, 110), 1);
  EXPECT_EQ(PixelAt(100, 110), kLight);
  // No fill style is set before this bar, so its colour shows what DrawTextPanel left behind.
  // Later drawing that relies on the current fill depends on it.
  gr::Bar(300, 300, 301, 301);
  EXPECT_EQ(PixelAt(300, 300), 7);
}

TEST_F(PanelsTest, ACutRectangleMissesItsFourCorners) {
  gr::SetColor(9);
  korvant::DrawCutRect(100, 100, 120, 110, *desk_);
  for (const auto& [x, y] : {std::pair{100, 100}, {120, 100}, {100, 110}, {120, 110}}) {
    EXPECT_EQ(PixelAt(x, y), 0) << x << "," << y;
  }
  // A side of 21 pixels without its two corners leaves 19, and one of 11 leaves 9.
  EXPECT_EQ(CountColour(100, 100, 120, 100, 9), 19);
  EXPECT_EQ(CountColour(100, 110, 120, 110, 9), 19);
  EXPECT_EQ(CountColour(100, 100, 100, 110, 9), 9);
  EXPECT_EQ(CountColour(120, 100, 120, 110, 9), 9);
  EXPECT_EQ(CountColour(101, 101, 119, 109, 9), 0);
}

TEST_F(PanelsTest, AFilledBarHasNoOutline) {
  gr::SetColor(9);
  korvant::FillBar(100, 100, 120, 110, 5, gr::kSolidFill, *desk_);
  EXPECT_EQ(CountColour(100, 100, 120, 110, 5), 21 * 11);
  // The box reaches one pixel beyond the bar on each side, so an outline in the current colour 9
  // would be caught on the bar's border or just outside it.
  EXPECT_EQ(CountColour(99, 99, 121, 111, 9), 0);
}

TEST_F(PanelsTest, ReliefLinesAndGrooves) {
  enum Shape { kLine, kVGroove, kHGroove };
  struct Case {
    const char* name;
    Shape shape;
    int x1, y1, x2, y2, kind;
    bool sunken;
    int colour;  // at the line's middle
    int dx, dy;  // where the first relief colour goes
  };
  // Raised lines are light on the (dx, dy) side, right of a vertical line and below a horizontal
  // one. The slanted line, 30 across and 50 down, is shaded sideways like a vertical one. The
  // one-pixel groove has equal x values yet must still be shaded above and below.
  const Case cases[] = {
      {"vertical raised", kLine, 200, 100, 200, 150, 2, false, 5, 1, 0},
      {"vertical sunken", kLine, 200, 100, 200, 150, 2, true, 5, 1, 0},
      {"horizontal raised", kLine, 100, 200, 300, 200, 2, false, 5, 0, 1},
      {"horizontal sunken", kLine, 100, 200, 300, 200, 2, true, 5, 0, 1},
      {"slanted", kLine, 100, 100, 130, 150, 2, false, 5, 1, 0},
      {"plain", kLine, 100, 200, 300, 200, 1, false, 5, 0, 0},
      {"vertical groove", kVGroove, 200, 100, 200, 150, 0, false, 8, 1, 0},
      {"horizontal groove sunken", kHGroove, 100, 200, 300, 200, 0, true, 8, 0, 1},
      {"one-pixel horizontal groove", kHGroove, 200, 200, 200, 200, 0, false, 8, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    switch (c.shape) {
      case kLine:
        korvant::DrawLine3D(c.x1, c.y1, c.x2, c.y2, c.colour, c.kind, c.sunken, *desk_);
        break;
      case kVGroove:
        korvant::DrawVGroove(c.x1, c.y1, c.y2, c.sunken, *desk_);
        break;
      case kHGroove:
        korvant::DrawHGroove(c.x1, c.x2, c.y1, c.sunken, *desk_);
        break;
    }
    const int x = c.x1, y = c.y1;
    EXPECT_EQ(PixelAt(x, y), c.colour);
    EXPECT_EQ(PixelAt(c.x2, c.y2), c.colour);
    if (c.dx == 0 && c.dy == 0) {
      // A plain line has no relief, so everything on the screen but its own 201 pixels must still
      // be colour 0. The count holds for horizontal lines only.
      EXPECT_EQ(CountColour(0, 0, 639, 479, 0), 640 * 480 - (c.x2 - c.x1 + 1));
      continue;
    }
    EXPECT_EQ(PixelAt(x + c.dx, y + c.dy), c.sunken ? kDark : kLight);
    EXPECT_EQ(PixelAt(x - c.dx, y - c.dy), c.sunken ? kLight : kDark);
    EXPECT_EQ(PixelAt(c.x2 + c.dx, c.y2 + c.dy), c.sunken ? kDark : kLight);
    // Nothing beyond the line's start.
    EXPECT_EQ(PixelAt(x - c.dy, y - c.dx), 0);
  }
}

TEST_F(PanelsTest, OtherLineKindsDrawNothing) {
  // The screen is not restarted between kinds, which works because none of them may leave a pixel
  // behind.
  for (const int kind : {0, 3, 255}) {
    korvant::DrawLine3D(100, 100, 200, 100, 5, kind, false, *desk_);
    EXPECT_EQ(LowestInk(90, 90, 210, 110, 0), -1) << kind;
  }
}

TEST(CaptionText, TildesStrippedAndUnderscoresCounted) {
  EXPECT_EQ(korvant::StripTildes("Vi~e~w file"), "View file");
  // Unlike DrawHotText, which shows the second of two tildes, StripTildes drops them all.
  EXPECT_EQ(korvant::StripTildes("~~a~"), "a");
  EXPECT_EQ(korvant::StripTildes(""), "");
  EXPECT_EQ(korvant::Underscores("File"), "____");
  EXPECT_EQ(korvant::Underscores(""), "");
}

}  // namespace
