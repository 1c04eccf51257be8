/*
 * Draws progress bars in a window and judges them by the pixels on the screen. A bar belongs to
 * the top window and is addressed by its index there, so most tests open a window before they add
 * one. Helpers read back either a bar's whole picture, to compare two bars, or the length of its
 * filling. Where a value and its picture can differ, the stored value is checked as well.
 */
#include "toolkit/core/progress_bars.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::toolkit;
using korvant_test::Area;
using korvant_test::PixelAt;

// A bar whose filling ends at x1 + 2 x value: (x2 - x1 - 1) / 100 = 2.
constexpr int kX1 = 100, kY1 = 100, kX2 = 301, kY2 = 120;
constexpr int kColour = 4;
constexpr int kRow = 110;  // a row of the filling (y1 + 3 .. y2 - 3)

korvant::Desktop& StartWithWindow() {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  korvant::OpenWindow(20, 20, 620, 460, "Bars", false, desk);
  return desk;
}

// Everything a bar at (kX1, kY1 + dy) draws: scale, bar and number.
std::vector<int> Drawn(int dy) {
  // The margins around the bar are the same for every dy, so bars set apart only vertically give
  // equal pictures when they show the same value.
  return Area(kX1 - 5, kY1 + dy - 20, kX2 + 25, kY2 + dy + 16);
}

// The columns of the filling's row that are not colour 10, from the left.
int FilledTo() {
  // Walks right from the first column inside the panel while the colour is kColour and returns the
  // last such column. If the first does not match, the result is kX1.
  int x = kX1 + 1;
  while (x < kX2 && PixelAt(x, kRow) == kColour) ++x;
  return x - 1;
}

TEST(ProgressBars, AddingNeedsAWindow) {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  korvant::AddProgressBar(kX1, kY1, kX2, kY2, 50, kColour, desk);
  // With no window there is no bar 0 either, so these two calls must pass without drawing
  // anything.
  korvant::SetProgress(0, 70, desk);
  korvant::RedrawProgressBar(desk);
  EXPECT_TRUE(toolkit.toolkitError);
  EXPECT_EQ(PixelAt(kX1 + 5, kRow), 0);
}

TEST(ProgressBars, TheFillingGrowsFromASliverToTheRightEdge) {
  korvant::Desktop& desk = StartWithWindow();
  korvant::AddProgressBar(kX1, kY1, kX2, kY2, 0, kColour, desk);
  struct Case {
    int value, filledTo;
  } cases[] = {{0, 101}, {1, 102}, {50, 200}, {99, 298}, {100, 300}, {101, 300}, {255, 300}};
  // Value 50 fills to 100 + 2 x 50 = 200. Value 0 would give 100 but still shows column 101, and
  // from 100 up the filling stops at 300, one short of the panel's edge.
  for (const Case& c : cases) {
    korvant::SetProgress(0, c.value, desk);
    // The value is kept as it was given, even 255; the limit of one hundred applies only to the
    // drawing.
    EXPECT_EQ(korvant::TopWindow()->progressBars[0].value, c.value);
    EXPECT_EQ(FilledTo(), c.filledTo) << "value " << c.value;
    if (c.filledTo < kX2 - 1) {
      EXPECT_EQ(PixelAt(c.filledTo + 1, kRow), 10);
    }
    EXPECT_EQ(PixelAt(kX2, kRow), 12) << "the panel's edge stays";
    EXPECT_EQ(PixelAt(kX1 + 1, kY1 + 2), 14) << "the filling leaves the panel's top rows";
  }
}

TEST(ProgressBars, ValuesPastOneHundredShowAsOneHundred) {
  korvant::Desktop& desk = StartWithWindow();
  korvant::AddProgressBar(kX1, kY1, kX2, kY2, 100, kColour, desk);
  korvant::AddProgressBar(kX1, kY1 + 60, kX2, kY2 + 60, 200, kColour, desk);
  korvant::AddProgressBar(kX1, kY1 + 120, kX2, kY2 + 120, 7, kColour, desk);
  EXPECT_EQ(Drawn(0), Drawn(60));
  EXPECT_NE(Drawn(0), Drawn(120));
  korvant::SetProgress(2, 150, desk);
  EXPECT_EQ(Drawn(0), Drawn(120)) << "the number was cleared and written again";
}

TEST(ProgressBars, TheScaleHasReliefMarksAndMinorTicks) {
  korvant::Desktop& desk = StartWithWindow();
  // A tenth is 21 wide: marks at 121, 142, ...; the 0, 50 and 100 marks at 101, 205
  // and 309. The minor ticks left of 121 step by 3.5, halves away from zero: 117,
  // 114, 110, 107, 103.
  korvant::AddProgressBar(100, kY1, 310, kY2, 30, kColour, desk);
  // The bare columns 118, 111 and 104 are where the ticks would fall if halves went the other way:
  // 3.5 rounds to 4, so the tick is at 121 - 4 = 117 and not at 118. The mark at 121 has ended by
  // y1 - 10, where the one at 205 still shows.
  struct Case {
    int x, y, colour;
  } cases[] = {
      {101, kY1 - 4, 8},   {102, kY1 - 4, 12}, {205, kY1 - 10, 8}, {309, kY1 - 4, 8},
      {310, kY1 - 4, 12},  {121, kY1 - 6, 8},  {120, kY1 - 6, 11}, {122, kY1 - 6, 12},
      {121, kY1 - 10, 14}, {117, kY1 - 3, 0},  {114, kY1 - 5, 0},  {110, kY1 - 3, 0},
      {107, kY1 - 3, 0},   {103, kY1 - 3, 0},  {118, kY1 - 3, 14}, {111, kY1 - 3, 14},
      {104, kY1 - 3, 14},  {117, kY1 - 6, 14}, {100, kY1, 11},     {310, kY2, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelAt(c.x, c.y), c.colour) << c.x << ", " << c.y;
  }
}

TEST(ProgressBars, TwoBarsAreAddressedFromZero) {
  korvant::Desktop& desk = StartWithWindow();
  korvant::AddProgressBar(kX1, kY1, kX2, kY2, 10, kColour, desk);
  korvant::AddProgressBar(kX1, kY1 + 60, kX2, kY2 + 60, 10, kColour, desk);
  korvant::SetProgress(1, 80, desk);
  const auto& bars = korvant::TopWindow()->progressBars;
  EXPECT_EQ(bars[0].value, 10);
  EXPECT_EQ(bars[1].value, 80);
  EXPECT_EQ(FilledTo(), 120);
  EXPECT_EQ(PixelAt(260, kRow + 60), kColour);
  const std::vector<int> before = Drawn(0);
  // Index 2 is one past the last bar, and the call must leave the picture of the first bar as it
  // was.
  korvant::SetProgress(2, 90, desk);
  EXPECT_EQ(Drawn(0), before);

  // The last bar added is drawn again in full, the others are left alone.
  const std::vector<int> second = Area(kX1, kY1 + 60, kX2, kY2 + 60);
  // Both bars are painted over with colour 3, so that the redraw shows which it touches: the
  // second gets its picture back, the first keeps the paint.
  korvant::FillBar(kX1, kY1 + 60, kX2, kY2 + 60, 3, korvant::gr::kSolidFill, desk);
  korvant::FillBar(kX1 + 1, kRow, kX1 + 5, kRow, 3, korvant::gr::kSolidFill, desk);
  korvant::RedrawProgressBar(desk);
  EXPECT_EQ(Area(kX1, kY1 + 60, kX2, kY2 + 60), second);
  EXPECT_EQ(PixelAt(kX1 + 1, kRow), 3);
}

}  // namespace
