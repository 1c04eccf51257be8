/*
 * Exercises the window stack: opening, drawing, covering, moving and closing windows, with the
 * results read from screen pixels and window records. Each test gets a new desktop from the
 * fixture, and windows opened on it stack up, the latest being TopWindow. Global settings steer
 * the calls, so a test sets them before the call they should affect. The desktop's repaint counter
 * shows when the background was drawn anew instead of restored or filled.
 */
#include "toolkit/core/windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/window_frames.h"

namespace {

using korvant::settings;
using korvant::toolkit;
using korvant_test::PixelAt;
using korvant_test::Screen;

class Windows : public ::testing::Test {
 protected:
  // Runs before each test, so none inherits windows from the one before. The fixture only points
  // at the desktop and does not own it.
  void SetUp() override { desk_ = &korvant_test::StartDesktop(); }
  korvant_test::TestDesktop& desk() { return *desk_; }
  korvant_test::TestDesktop* desk_ = nullptr;
};

TEST_F(Windows, FramesOfEveryTypeHaveTheirLooks) {
  // Relief: 12 light, 11 dark; 63 shows as 15.
  struct Case {
    int type;
    bool titled;
    int cornerColour;  // at (x1, y1)
    int centreColour;  // in the middle of the window
  } cases[] = {
      {0, true, 12, 14},  {1, true, 12, 14},  {2, true, 12, 15},  {3, true, 1, 14},
      {4, true, 12, 0},   {5, true, 12, 14},  {6, true, 12, 14},  {9, true, 12, 14},
      {0, false, 12, 14}, {1, false, 12, 14}, {2, false, 1, 15},  {3, false, 1, 14},
      {4, false, 12, 14}, {5, false, 12, 14}, {6, false, 12, 14},
  };
  for (const Case& c : cases) {
    // The type is taken from the settings when the window opens and is then kept in its record, so
    // it must be set first.
    settings.windowType = static_cast<std::int16_t>(c.type);
    korvant::OpenWindow(100, 100, 300, 250, "Frame", c.titled, desk());
    EXPECT_EQ(PixelAt(100, 100), c.cornerColour) << "type " << c.type << " titled " << c.titled;
    EXPECT_EQ(PixelAt(200, 200), c.centreColour) << "type " << c.type << " titled " << c.titled;
    EXPECT_EQ(korvant::TopWindow()->type, c.type);
    // Closed before the next case, so that each frame is drawn with no other window beneath it.
    korvant::CloseWindow(1, desk());
  }
}

TEST_F(Windows, TheCloseBoxIsTheFirstButtonOfATitledWindow) {
  korvant::OpenWindow(100, 100, 300, 250, "Titled", true, desk());
  korvant::AddButton(150, 200, 200, 220, "~O~K", 0, true, "", desk());
  const korvant::Window& w = *korvant::TopWindow();
  // Two records for one AddButton call: opening the titled window has already added the close box
  // at index 0, and later buttons follow it.
  ASSERT_EQ(w.buttons.size(), 2u);
  EXPECT_EQ(w.buttons[0].caption, "\xF8");
  const korvant::Rect box = korvant::CloseBoxRect(w);
  EXPECT_EQ(w.buttons[0].x1, box.x1);
  EXPECT_EQ(w.buttons[0].y2, box.y2);

  korvant::OpenWindow(10, 10, 60, 60, "", false, desk());
  EXPECT_TRUE(korvant::TopWindow()->buttons.empty()) << "a plain window has no close box";
}

TEST_F(Windows, ATitledWindowOverATitledOneCoversItsTitleBar) {
  // The plain window across rows 0 to 30 is there to show that only a titled window changes its
  // look when another opens above it.
  korvant::OpenWindow(0, 0, 639, 30, "", false, desk());
  const std::vector<std::uint8_t> plainLook = Screen();
  korvant::OpenWindow(100, 100, 300, 250, "First", true, desk());
  // Compares 31 rows of 640 pixels, exactly the area of the plain window.
  EXPECT_TRUE(std::equal(plainLook.begin(), plainLook.begin() + 640 * 31, Screen().begin()))
      << "the plain window keeps its look";

  // The rectangle is worked out while the first window is still on top; after the second opens,
  // TopWindow would name that one.
  const korvant::Rect bar = korvant::TitleBarRect(*korvant::TopWindow());
  const int inBar = bar.x2 - 20, midBar = (bar.y1 + bar.y2) / 2;
  EXPECT_EQ(PixelAt(inBar, midBar), desk().colours[2]) << "active";
  korvant::OpenWindow(400, 300, 600, 450, "Second", true, desk());
  EXPECT_EQ(PixelAt(inBar, midBar), 10) << "covered";
  // Closing the upper window must also give the uncovered title bar its active colour again.
  korvant::CloseWindow(1, desk());
  EXPECT_EQ(PixelAt(inBar, midBar), desk().colours[2]) << "back on top";
}

TEST_F(Windows, RedrawInPlaceKeepsTheRectangleAndShowsTheRedrawnLook) {
  korvant::OpenWindow(100, 100, 300, 250, "Kept", true, desk());
  // Passing keepPosition for both coordinates redraws the window without moving it: the corners
  // stay at 100 and 250, and the bar then shows 14.
  korvant::MoveWindow(settings.keepPosition, settings.keepPosition, desk());
  const korvant::Window& w = *korvant::TopWindow();
  EXPECT_EQ(w.x1, 100);
  EXPECT_EQ(w.y2, 250);
  const korvant::Rect bar = korvant::TitleBarRect(w);
  EXPECT_EQ(PixelAt(bar.x2 - 20, (bar.y1 + bar.y2) / 2), 14);
}

TEST_F(Windows, MovingOffTheScreenAndBackDrawsTheWindowWhole) {
  korvant::OpenWindow(0, 0, 639, 30, "", false, desk());
  korvant::OpenWindow(100, 100, 300, 250, "Mover", true, desk());
  korvant::DrawCaption(120, 150, "~C~aption", desk());
  // Taken with the caption already drawn, so the final comparison covers the window's contents as
  // well as its frame.
  const std::vector<std::uint8_t> before = Screen();
  // A shift of -220 and +280 puts the window partly past the left and the bottom edge. Coordinates
  // may go negative: the caption at 120 is now recorded at -100.
  korvant::MoveWindow(-120, 380, desk());
  EXPECT_EQ(korvant::TopWindow()->x1, -120);
  EXPECT_EQ(korvant::TopWindow()->captions[0].x, -100) << "the controls move with it";
  EXPECT_EQ(PixelAt(200, 200), 0) << "the background came back";
  korvant::MoveWindow(100, 100, desk());
  // The parts that were off the screen have to be drawn again, so the whole picture must match,
  // not just the piece that stayed visible.
  EXPECT_EQ(Screen(), before);
}

TEST_F(Windows, ClosingTwoWindowsRepaintsOnce) {
  korvant::OpenWindow(0, 0, 639, 30, "", false, desk());
  korvant::OpenWindow(100, 100, 300, 250, "One", true, desk());
  korvant::OpenWindow(150, 150, 350, 300, "Two", true, desk());
  const int repaints = desk().repaints;
  // Both windows go in a single call, and the repaint comes once for the call and not once per
  // window.
  korvant::CloseWindow(2, desk());
  EXPECT_EQ(desk().repaints, repaints + 1);
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
  // This point lay inside both closed windows, so the background colour shows that neither is
  // left.
  EXPECT_EQ(PixelAt(200, 200), 0);
  korvant::CloseWindow(5, desk());
  EXPECT_FALSE(korvant::WindowOpen()) << "a count past the open windows closes them all";
}

TEST_F(Windows, WithoutRepaintOnCloseTheAreaIsFilledAndTheNextDragRepaints) {
  korvant::OpenWindow(0, 0, 639, 479, "Under", true, desk());
  korvant::OpenWindow(100, 100, 300, 250, "Over", true, desk());
  // Switched off only now, with both windows open, so it is the close that is tested.
  settings.repaintOnClose = false;
  settings.backgroundColour = 6;
  const int repaints = desk().repaints;
  korvant::CloseWindow(1, desk());
  EXPECT_EQ(desk().repaints, repaints);
  // The closed window's area is filled with the set colour 6, so what lay under it is not shown
  // again yet.
  EXPECT_EQ(PixelAt(200, 200), 6);
  // The repaint skipped at the close is made up here: moving the remaining window needs the
  // background behind it.
  korvant::MoveWindow(10, 10, desk());
  EXPECT_EQ(desk().repaints, repaints + 1) << "its background was never stored";
}

TEST_F(Windows, ClosingDoesNothingWhileDisabled) {
  korvant::OpenWindow(100, 100, 300, 250, "Stays", true, desk());
  // The window must survive even a direct CloseWindow call, not just a click on its close box.
  settings.closeEnabled = false;
  korvant::CloseWindow(1, desk());
  EXPECT_TRUE(korvant::WindowOpen());
}

TEST_F(Windows, OperationsThatNeedAWindowSetTheErrorWithoutOne) {
  // The lambdas capture nothing, so they convert to plain function pointers, and calls with
  // different arguments fit one table.
  struct Case {
    const char* name;
    void (*call)(korvant::Desktop&);
  } cases[] = {
      {"CloseWindow", [](korvant::Desktop& d) { korvant::CloseWindow(1, d); }},
      {"MoveWindow", [](korvant::Desktop& d) { korvant::MoveWindow(5, 5, d); }},
      {"RedrawAll", [](korvant::Desktop& d) { korvant::RedrawAll(5, 5, d); }},
      {"DragWindow", [](korvant::Desktop& d) { korvant::DragWindow(d); }},
  };
  for (const Case& c : cases) {
    // Reset for each entry; otherwise an error from one call would hide a later call that fails to
    // report its own.
    toolkit.toolkitError = false;
    const std::vector<std::uint8_t> before = Screen();
    c.call(desk());
    EXPECT_TRUE(toolkit.toolkitError) << c.name;
    EXPECT_EQ(Screen(), before) << c.name;
  }
}

TEST_F(Windows, TheGrowingRectangleFillsFromTheCentre) {
  // Ten steps over a half width of 100 pixels are 10 pixels each. The largest one drawn is the
  // ninth, reaching from x 110 to 290, so the full rectangle itself is not filled and x 105 stays
  // background.
  korvant::ZoomRect(100, 100, 300, 200, 10, desk());
  EXPECT_EQ(PixelAt(200, 150), 11);
  EXPECT_EQ(PixelAt(110, 150), 11) << "the largest step reaches 90 of 100 pixels";
  EXPECT_EQ(PixelAt(105, 150), 0);
}

TEST_F(Windows, RecordsAreHeldUntilTheirWindowCloses) {
  EXPECT_EQ(korvant::WindowBytes(), 0u);
  korvant::OpenWindow(100, 100, 300, 250, "Held", true, desk());
  // The size with just the window and its close box, which serves as the base for seeing the
  // button and the bar add to it.
  const std::size_t empty = korvant::WindowBytes();
  korvant::AddButton(150, 200, 200, 220, "~O~K", 0, true, "", desk());
  korvant::AddBar(110, 130, 150, 140, 4, 1, desk());
  EXPECT_GT(korvant::WindowBytes(), empty);
  korvant::CloseWindow(1, desk());
  // Back to zero, so closing the window releases its controls' records together with its own.
  EXPECT_EQ(korvant::WindowBytes(), 0u);
}

}  // namespace
