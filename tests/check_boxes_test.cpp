/*
 * Checks check boxes from three sides: what is recorded in the top window, which pixels appear on
 * the screen, and which mouse points count as hits. The fixture starts a fresh desktop and opens
 * one window, since a box is added to the window on top. AddCheckBox is judged through that
 * window's list and CheckBoxState, while DrawCheckBox is called directly and judged by single
 * pixels and colour counts. CountColour includes both corners of its rectangle, so a span from 100
 * to 116 counts as 17 columns.
 */
#include "toolkit/core/check_boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::settings;
using korvant::toolkit;
using korvant_test::CountColour;
using korvant_test::PixelAt;

// Boxes at (100, 100) with the default side of 15 in a plain window (colour 14).
constexpr int kX = 100, kY = 100;

class CheckBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    desk_ = &korvant_test::StartDesktop();
    korvant::OpenWindow(50, 50, 400, 300, "Boxes", false, *desk_);
  }
  korvant::Desktop& desk() { return *desk_; }
  korvant::Desktop* desk_ = nullptr;
};

TEST(CheckBoxesWithoutWindow, AddingSetsTheErrorAndDrawsNothing) {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  korvant::AddCheckBox(kX, kY, "~S~ound", 1, true, desk);
  EXPECT_TRUE(toolkit.toolkitError);
  // The whole area must still be colour 0: columns 100 to 180 are 81 and rows 100 to 115 are 16,
  // so a single pixel of another colour would lower the count.
  EXPECT_EQ(CountColour(kX, kY, kX + 80, kY + 15, 0), 81 * 16);
  EXPECT_FALSE(korvant::CheckBoxState(0, desk));
}

TEST_F(CheckBoxes, TheRecordKeepsTheCaptionCutAndItsHotLetter) {
  const std::string caption = "Play ~s~ound" + std::string(90, '.');
  korvant::AddCheckBox(kX, kY, caption, 3, true, desk());
  korvant::AddCheckBox(kX, kY + 20, "Loop", 1, false, desk());
  EXPECT_FALSE(toolkit.toolkitError);
  const auto& boxes = korvant::TopWindow()->checkBoxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].x, kX);
  EXPECT_EQ(boxes[0].y, kY);
  EXPECT_EQ(boxes[0].kind, 3);
  // The tildes count towards the limit: "Play ~s~ound" has 12 characters and the dots add 90, so
  // 102 characters are cut to 80 and 68 dots remain.
  EXPECT_EQ(boxes[0].caption, caption.substr(0, 80));
  EXPECT_EQ(boxes[0].hotLetter, 's');
  EXPECT_EQ(boxes[1].hotLetter, korvant::Button::kNoHotLetter);
  EXPECT_TRUE(korvant::CheckBoxState(0, desk()));
  EXPECT_FALSE(korvant::CheckBoxState(1, desk()));
  // With two boxes recorded, index 2 is past the end and must read as unmarked.
  EXPECT_FALSE(korvant::CheckBoxState(2, desk()));
  EXPECT_TRUE(platform::ThePc().mouse.CursorVisible());
}

TEST_F(CheckBoxes, SquaresShowTheirMarkOnlyWhenMarked) {
  // The sunken square inside the box: x+1 .. x+s-1.
  struct Case {
    int kind;
    bool marked;
    int fill;
  } cases[] = {{1, false, 10}, {1, true, 10}, {2, false, 15}, {2, true, 15}};
  // The cases are drawn on the same spot without clearing it, so the unmarked box of kind 2 also
  // has to paint over the mark that kind 1 left there.
  for (const Case& c : cases) {
    korvant::DrawCheckBox(kX, kY, "", c.kind, c.marked, desk());
    EXPECT_EQ(PixelAt(kX + 1, kY + 1), 11) << "kind " << c.kind;
    EXPECT_EQ(PixelAt(kX + 14, kY + 14), 12) << "kind " << c.kind;
    EXPECT_EQ(PixelAt(kX + 3, kY + 3), c.fill) << "kind " << c.kind;
    // The range stays inside the relief edges at 101 and 114, and the caption is empty, so black
    // found here belongs to the mark.
    const int ink = CountColour(kX + 2, kY + 2, kX + 13, kY + 13, 0);
    if (c.marked) {
      EXPECT_GT(ink, 4) << "kind " << c.kind;
    } else {
      EXPECT_EQ(ink, 0) << "kind " << c.kind;
    }
    EXPECT_EQ(PixelAt(kX, kY), 14) << "the square starts one pixel in";
  }
}

TEST_F(CheckBoxes, TheKnobIsAWhiteDiscInReliefWithABlackDotWhenMarked) {
  // Centre (107, 107), radius argument 5: discs of radius 4.
  for (const bool marked : {false, true}) {
    korvant::DrawCheckBox(kX, kY, "", 3, marked, desk());
    EXPECT_EQ(PixelAt(102, 107), 11);
    EXPECT_EQ(PixelAt(107, 102), 11);
    EXPECT_EQ(PixelAt(112, 107), 12);
    EXPECT_EQ(PixelAt(107, 112), 12);
    EXPECT_EQ(PixelAt(104, 107), 15);
    EXPECT_EQ(PixelAt(107, 107), marked ? 0 : 15);
    EXPECT_EQ(PixelAt(105, 107), marked ? 0 : 15);
    EXPECT_EQ(PixelAt(101, 107), 14);
  }
}

TEST_F(CheckBoxes, TheCaptionGoesRightOfTheBoxAndOtherKindsDrawOnlyIt) {
  korvant::DrawCheckBox(kX, kY, "Loop", 7, true, desk());
  EXPECT_EQ(CountColour(kX, kY, kX + 16, kY + 15, 14), 17 * 16);
  // Caption from x + s + 2w = 117, centred on y + (s + 2w) / 2 = 108.
  EXPECT_EQ(CountColour(kX, kY - 10, kX + 16, kY + 25, 0), 0);
  EXPECT_GT(CountColour(kX + 17, kY, kX + 60, kY + 15, 0), 10);
}

TEST_F(CheckBoxes, TheHitAreaIsTheSquareAndTheCaptionBordersExcluded) {
  // In the 8 x 8 font "~O~n air" less "~~" is 48 wide: the area ends before 100 + 15 + 48.
  settings.captionFont = korvant::gr::kDefaultFont;
  const korvant::CheckBox box{kX, kY, 1, "~O~n air", false, 'O'};
  // The caption's own style is measured, not the one left by the last drawing.
  korvant::gr::SetTextStyle(korvant::gr::kSmallFont, korvant::gr::kHorizDir, 7);
  // The points sit on both sides of each border: x = 162 is the last column inside because 100 +
  // 15 + 48 = 163 is already out, and y = 114 is the last row.
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {
      {101, 101, true},  {100, 105, false}, {105, 100, false}, {105, 114, true},
      {105, 115, false}, {162, 107, true},  {163, 107, false}, {130, 99, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvant::InsideCheckBox(box, c.x, c.y), c.inside) << c.x << ", " << c.y;
  }
}

}  // namespace
