/*
 * Checks the toolkit's tracker, a horizontal slider, on a simulated desktop by reading colours
 * back from the screen. The drawing tests call DrawTracker directly and locate the knob with
 * KnobX. The drag tests register a tracker with AddTracker, poll GetMouse until the scripted press
 * shows, then hand control to TrackTracker, which writes the new value back through its argument.
 * The mouse script has to be given when the desktop starts, before any window or tracker exists.
 */
#include "toolkit/core/trackers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/support/mouse.h"

namespace {

using korvant::toolkit;
using korvant_test::PixelAt;

// A tracker whose knob travels x1 + 11 .. x2 - 11 = 111 .. 311 and whose slot band
// is x 110 .. 312, y 127 .. 137.
constexpr int kX1 = 100, kY1 = 100, kX2 = 322;

// The order matters: a tracker can only be added to an open window, and without one AddTracker
// merely sets toolkitError.
korvant::Desktop& StartWithWindow(std::string_view script = "") {
  korvant::Desktop& desk = korvant_test::StartDesktop(script);
  korvant::OpenWindow(50, 50, 400, 300, "Trackers", false, desk);
  return desk;
}

// The knob's centre, found by its light top edge on row y1 + 27; -1 when none.
int KnobX() {
  // The light edge begins 4 pixels left of the centre, so a first hit at x 107 means a knob at
  // 111. The scan starts 3 pixels in because the box's own relief at x1 + 2 also uses colour 12.
  for (int x = kX1 + 3; x <= kX2 - 3; ++x) {
    if (PixelAt(x, kY1 + 27) == 12) return x + 4;
  }
  return -1;
}

// Flattens the tracker's full width over rows y1 to y2 into one list, so two lists are equal only
// if each pixel in that strip is unchanged.
std::vector<int> Rows(int y1, int y2) {
  std::vector<int> colours;
  for (int y = y1; y <= y2; ++y) {
    for (int x = kX1; x <= kX2; ++x) colours.push_back(PixelAt(x, y));
  }
  return colours;
}

TEST(Trackers, RecordsNeedAWindowAndAreCountedFromOne) {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  korvant::AddTracker(kX1, kY1, kX2, 0, 100, 40, desk);
  EXPECT_TRUE(toolkit.toolkitError);
  // A refused tracker must leave the screen untouched as well as having no record.
  EXPECT_EQ(PixelAt(kX1 + 20, kY1 + 20), 0);
  EXPECT_EQ(korvant::TrackerValue(1, desk), -32768);

  // Cleared so that the check after the two adds speaks for them alone and not for the refused
  // call above.
  toolkit.toolkitError = false;
  korvant::OpenWindow(50, 50, 400, 300, "Trackers", false, desk);
  korvant::AddTracker(kX1, kY1, kX2, -5, 100, 40, desk);
  korvant::AddTracker(kX1, kY1 + 70, kX2, 0, 10, 7, desk);
  EXPECT_FALSE(toolkit.toolkitError);
  const korvant::Tracker& first = korvant::TopWindow()->trackers.at(0);
  EXPECT_EQ(first.x2, kX2);
  EXPECT_EQ(first.minimum, -5);
  EXPECT_EQ(first.maximum, 100);
  EXPECT_EQ(first.initial, 40);
  EXPECT_EQ(first.value, 40);
  EXPECT_EQ(korvant::TrackerValue(1, desk), 40);
  EXPECT_EQ(korvant::TrackerValue(2, desk), 7);
  // Numbers run from 1 to the count of trackers, so with two records both 3 and 0 yield -32768,
  // the answer for no such tracker.
  EXPECT_EQ(korvant::TrackerValue(3, desk), -32768);
  EXPECT_EQ(korvant::TrackerValue(0, desk), -32768);
}

TEST(Trackers, TheKnobSitsAtTheValuesShareOfTheSlot) {
  korvant::Desktop& desk = StartWithWindow();
  // The knob stands at 111 + 200 x share, rounded: -5 in -10..10 is a quarter, giving 161, and 1
  // in 0..3 gives 66.7, hence 178. Halves round away from zero, so 1 and -1 in 0..400 give 112 and
  // 110; the latter also shows that a value below the minimum is not clamped. An empty range puts
  // the knob at the left end.
  struct Case {
    int minimum, maximum, value, knobX;
  } cases[] = {
      {0, 100, 0, 111}, {0, 100, 100, 311}, {0, 100, 50, 211}, {-10, 10, -5, 161},
      {0, 3, 1, 178},   {0, 400, 1, 112},   {0, 400, -1, 110}, {5, 5, 5, 111},
  };
  for (const Case& c : cases) {
    korvant::DrawTracker(kX1, kY1, kX2, c.minimum, c.maximum, c.value, true, desk);
    EXPECT_EQ(KnobX(), c.knobX) << c.minimum << ".." << c.maximum << " at " << c.value;
    EXPECT_EQ(PixelAt(c.knobX, kY1 + 32), 10);
    EXPECT_EQ(PixelAt(c.knobX - 2, kY1 + 29), 11) << "the knob's sunken inner edge";
  }
}

TEST(Trackers, TheFullDrawingHasABoxAScaleAndFiftyOneTicks) {
  korvant::Desktop& desk = StartWithWindow();
  korvant::DrawTracker(kX1, kY1, kX2, 0, 100, 30, true, desk);
  EXPECT_EQ(PixelAt(kX1, kY1), 11);
  EXPECT_EQ(PixelAt(kX2, kY1 + 61), 12);
  EXPECT_EQ(PixelAt(kX1 + 2, kY1 + 2), 12);
  EXPECT_EQ(PixelAt(kX1 + 5, kY1 + 50), 10);
  int ticks = 0;
  for (int x = kX1 + 3; x <= kX2 - 3; ++x) ticks += PixelAt(x, kY1 + 22) == 0;
  EXPECT_EQ(ticks, 51);
  EXPECT_EQ(PixelAt(kX1 + 12, kY1 + 17), 12) << "relief line beside the first tick";
  const std::vector<int> scale = Rows(kY1, kY1 + 26);

  // With the full flag off, even a new range leaves the scale rows alone. The knob does use the
  // new range: 30 in -50..50 is 80 %, so 111 + 160 = 271.
  korvant::DrawTracker(kX1, kY1, kX2, -50, 50, 30, false, desk);
  EXPECT_EQ(Rows(kY1, kY1 + 26), scale) << "the knob row only";
  EXPECT_EQ(KnobX(), 271);
  const std::vector<int> valueText = Rows(kY1 + 39, kY1 + 57);
  korvant::DrawTracker(kX1, kY1, kX2, -50, 50, 31, false, desk);
  EXPECT_NE(Rows(kY1 + 39, kY1 + 57), valueText);
  korvant::DrawTracker(kX1, kY1, kX2, -50, 50, 30, true, desk);
  EXPECT_NE(Rows(kY1, kY1 + 26), scale) << "another scale";
}

TEST(Trackers, DraggingTheKnobFollowsTheMouseInTheSlotBand) {
  // value = (x - 110) / 202 x 1000, rounded; the press is at x 200: 446.
  struct Case {
    const char* name;
    const char* moves;
    int value, knobX;
  } cases[] = {
      {"to the left end", "move 150 132\nwait 100\nmove 110 132", 0, 111},
      {"to the right end", "move 312 132", 1000, 311},
      {"out of the band above", "move 200 126\nwait 100\nmove 312 132", 446, 200},
      {"past the right end", "move 313 132\nwait 100\nmove 300 132", 446, 200},
      {"the band's lowest row", "move 160 137\nwait 100\nmove 160 131", 248, 161},
  };
  // Leaving the band, above it or by one pixel at x 313, ends the drag: coming back with the
  // button still down changes nothing. Row 137 still counts as inside, and x 160 gives 50 / 202 x
  // 1000 = 248, which draws the knob at 111 + 49.6, rounded to 161.
  for (const Case& c : cases) {
    const std::string script = std::string("wait 100\nmove 200 132\npress left\nwait 100\n") +
                               c.moves + "\nwait 100\nrelease left";
    korvant::Desktop& desk = StartWithWindow(script);
    korvant::AddTracker(kX1, kY1, kX2, 0, 1000, 500, desk);
    korvant::Tracker& tracker = korvant::TopWindow()->trackers.at(0);
    int x = 0, y = 0;
    // Turns the script forward until the press arrives, so TrackTracker starts with the button
    // already down.
    std::uint16_t buttons = 0;
    while (buttons == 0) korvant::GetMouse(x, y, buttons, desk.regs);
    korvant::TrackTracker(kX1, kY1, kX2, 0, 1000, tracker.value, desk);
    EXPECT_EQ(tracker.value, c.value) << c.name;
    EXPECT_EQ(KnobX(), c.knobX) << c.name;
  }
}

// The right button is held when the left goes down, so the move to x 300 must leave both the value
// and the knob, at 211 for 500 of 1000, where they were.
TEST(Trackers, OnlyTheLeftButtonAloneDrags) {
  korvant::Desktop& desk =
      StartWithWindow("wait 100\nmove 200 132\npress right\npress left\nwait 100\nmove 300 132");
  korvant::AddTracker(kX1, kY1, kX2, 0, 1000, 500, desk);
  std::int16_t value = 500;
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  while (buttons == 0) korvant::GetMouse(x, y, buttons, desk.regs);
  korvant::TrackTracker(kX1, kY1, kX2, 0, 1000, value, desk);
  EXPECT_EQ(value, 500);
  EXPECT_EQ(KnobX(), 211);
}

}  // namespace
