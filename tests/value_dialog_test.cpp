/*
 * Drives the modal value dialog through scripted keys and mouse actions and checks both the number
 * it returns and the knob it draws. Ask starts a fresh machine and desktop, then blocks in
 * AskValue until the script ends the dialog. Because the window is gone by then, WatchingDesktop
 * copies it and records the screen at each pump, and the tests look at those copies afterwards.
 * KnobY reads the knob's row out of a recorded screen, and KnobYOf works out where it should be.
 */
#include "toolkit/dialogs/value_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"

namespace {

using korvant::settings;

// The frames-delay dialog at frameWidth 5: the scale is (320, 42)-(390, 197), the
// slot's x is 355 and the track runs from y 47 (the maximum) to 192 (the minimum).
constexpr int kX1 = 310, kY1 = 32, kX2 = 400, kY2 = 242;
// The track is 145 pixels long, so in the range 0..2000 one pixel is worth about 13.8.
constexpr int kMid = 355, kTrackTop = 47, kTrackBottom = 192;
// Inside the "+" and "-" buttons and the number field.
constexpr const char* kPlus = "327 209";
constexpr const char* kField = "362 209";

// The knob's centre row as drawn: the rows of its colour-5 face in a column of the
// scale left of the slot; -1 when it is nowhere.
int KnobY(const std::vector<std::uint8_t>& screen) {
  // Column 349 lies beside the slot at x 355, so the slot does not split the face. The rows
  // scanned reach 7 past each end of the track, which takes in a knob standing at an extreme.
  constexpr int kColumn = 349;
  int first = -1, last = -1;
  for (int y = kTrackTop - 7; y <= kTrackBottom + 7; ++y) {
    if (screen[static_cast<std::size_t>(y) * 640 + kColumn] != 5) continue;
    if (first < 0) first = y;
    last = y;
  }
  // The middle of the first and last matching rows, rounded down.
  return first < 0 ? -1 : (first + last) / 2;
}

// Where the knob stands for a value of minimum..maximum.
int KnobYOf(int value, int minimum, int maximum) {
  // For 5 in 1..8 this is 57.14 %, and 192 - 82.86 = 109.14 gives row 109. The range must not be
  // empty, as its width is the divisor.
  const double percentage = (value - minimum) * 100.0 / (maximum - minimum);
  return static_cast<int>(std::lround(kTrackBottom - 145 / 100.0 * percentage));
}

// A desktop that keeps the screen each time the dialog pumps, and the dialog's
// window the first time.
class WatchingDesktop : public korvant_test::TestDesktop {
 public:
  void Pump() override {
    // A copy, since the dialog closes its window before returning; the tests see TopWindow() as
    // null by then.
    if (screens.empty() && korvant::TopWindow()) window = *korvant::TopWindow();
    // Taken before the base class pumps, so a picture shows what was drawn up to that turn and not
    // the effect of the input it is about to deliver. The last picture therefore precedes the key
    // that ends the dialog.
    screens.push_back(korvant_test::Screen());
    TestDesktop::Pump();
  }
  korvant::Window window{};
  std::vector<std::vector<std::uint8_t>> screens;
};

class ValueDialogTest : public ::testing::Test {
 protected:
  // Replaces the previous desktop, so a reference from an earlier call no longer holds. The
  // leading wait keeps the scripted input back for the start of the dialog.
  WatchingDesktop& Start(const std::string& script) {
    korvant_test::StartMachine("wait 500\n" + script);
    settings.zoomOpen = false;
    desk_ = std::make_unique<WatchingDesktop>();
    desk_->Init();
    korvant::toolkit.build = korvant::Build::Editor;
    return *desk_;
  }
  // The bounds and the current value travel as 16-bit unsigned numbers, so arguments should stay
  // within 0..65535.
  int Ask(int minimum, int maximum, int current, const std::string& script) {
    WatchingDesktop& desk = Start(script);
    return korvant::AskValue(kX1, kY1, kX2, kY2, static_cast<std::uint16_t>(minimum),
                             static_cast<std::uint16_t>(maximum),
                             static_cast<std::uint16_t>(current), "Frames delay", desk);
  }
  std::unique_ptr<WatchingDesktop> desk_;
};

TEST_F(ValueDialogTest, OpensAtTheCurrentValueBroughtIntoTheRange) {
  struct Case {
    int minimum, maximum, current, expected;
  } cases[] = {
      {1, 8, 0, 1}, {1, 8, 9, 8}, {1, 8, 5, 5}, {0, 2000, 65535, 2000}, {10, 30, 10, 10},
  };
  // Out of range values go to the nearer end: 0 becomes 1 in 1..8, and 65535 becomes 2000 in
  // 0..2000 and is not read as -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " from " << c.current);
    // Set to something other than 150, so that the 150 found afterwards must come from the dialog.
    settings.pressDelay = 20;
    EXPECT_EQ(Ask(c.minimum, c.maximum, c.current, "key Enter"), c.expected);
    // Enter ends the dialog in its first turn, so the single picture shows the knob as it was
    // first drawn.
    ASSERT_EQ(desk_->screens.size(), 1u);
    EXPECT_EQ(KnobY(desk_->screens[0]), KnobYOf(c.expected, c.minimum, c.maximum));
    EXPECT_EQ(korvant::TopWindow(), nullptr);
    EXPECT_EQ(settings.windowType, 6);
    EXPECT_EQ(settings.pressDelay, 150);
    EXPECT_TRUE(settings.pressTracking);
  }
}

TEST_F(ValueDialogTest, ThePlainWindowHoldsTwoStepButtonsAndOk) {
  Ask(0, 2000, 100, "key Enter");
  // The recorded copy, as the real window has been closed by now.
  const korvant::Window& w = desk_->window;
  EXPECT_FALSE(w.titled);
  EXPECT_EQ(w.type, 6);
  EXPECT_EQ(w.title, "Frames delay");
  struct Expected {
    int x1, y1, x2, y2;
    const char* caption;
    const char* extraKey;
    int delay;
    bool tracking;
  } expected[] = {
      {320, 202, 335, 216, "\x1E", "+", 0, false},
      {320, 218, 335, 232, "\x1F", "-", 0, false},
      {335, 218, 390, 232, "~O~k", "\r", 150, true},
  };
  // Stops the test here on a wrong count, because the loop below indexes three buttons.
  ASSERT_EQ(w.buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const korvant::Button& b = w.buttons[i];
    const Expected& e = expected[i];
    EXPECT_EQ(b.x1, e.x1);
    EXPECT_EQ(b.y1, e.y1);
    EXPECT_EQ(b.x2, e.x2);
    EXPECT_EQ(b.y2, e.y2);
    EXPECT_EQ(b.caption, e.caption);
    EXPECT_EQ(b.extraKey, e.extraKey);
    EXPECT_EQ(b.style, 8);
    EXPECT_EQ(b.delay, e.delay);
    EXPECT_EQ(b.Tracking(), e.tracking);
  }
}

// Four steps up from 5 would reach 9 and three down from 2 would reach -1; both are held at the
// ends, 8 and 1.
TEST_F(ValueDialogTest, TheStepsStopAtTheEndsOfTheRange) {
  struct Case {
    const char* name;
    int current;
    std::string script;
    int expected;
  } cases[] = {
      {"up", 5, "key +\nkey +\nkey +\nkey +\nkey Enter", 8},
      {"down", 2, "key -\nkey -\nkey -\nkey Enter", 1},
      {"up and down", 4, "key +\nkey -\nkey -\nkey Enter", 3},
      {"Ok by its hot letter", 4, "key +\nkey o", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(1, 8, c.current, c.script), c.expected);
    EXPECT_EQ(KnobY(desk_->screens.back()), KnobYOf(c.expected, 1, 8));
  }
}

TEST_F(ValueDialogTest, HoldingTheMouseOnPlusCountsUpOnEveryTurn) {
  const int clicked = Ask(0, 2000, 100, std::string("click ") + kPlus + "\nwait 50\nkey Enter");
  const int held = Ask(0, 2000, 100,
                       std::string("move ") + kPlus + "\npress left\nwait 300\nrelease left\n" +
                           "wait 50\nkey Enter");
  // Only a lower bound is checked, since the number of steps depends on how many turns the dialog
  // makes while the button is down.
  EXPECT_GT(clicked, 100);
  EXPECT_GT(held, clicked + 10);
  EXPECT_EQ(KnobY(desk_->screens.back()), KnobYOf(held, 0, 2000));
}

TEST_F(ValueDialogTest, AClickOnTheTrackSetsTheValueFromThePointer) {
  // The track takes rows 47 to 192 inclusive, but columns 346 to 364 only, so a click at x 345 or
  // 365 leaves the 1000. Inside, the value is the height above row 192 over 145: row 120 gives 72
  // / 145 x 2000 = 993.
  struct Case {
    int x, y, expected;
  } cases[] = {
      {kMid, kTrackTop, 2000},
      {kMid, kTrackBottom, 0},
      {kMid, 120, 993},  // 72 of 145 pixels up the track
      {kMid, kTrackTop - 1, 1000},
      {kMid, kTrackBottom + 1, 1000},
      {kMid - 10, 120, 1000},  // on the track column's bounds
      {kMid + 10, 120, 1000},
      {kMid - 9, kTrackTop, 2000},
      {kMid + 9, kTrackBottom, 0},
      {200, 120, 1000},  // outside the dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
    const std::string click = "click " + std::to_string(c.x) + " " + std::to_string(c.y);
    EXPECT_EQ(Ask(0, 2000, 1000, click + "\nwait 50\nkey Enter"), c.expected);
  }
}

TEST_F(ValueDialogTest, TheKnobStaysAtThePointerUntilTheNextStep) {
  // 92 of 145 pixels up the palette dialog's track: 63.4 %, the value 5.
  const int result = Ask(1, 8, 2, "click 355 100\nwait 50\nkey +\nkey -\nkey Enter");
  EXPECT_EQ(result, 5);
  const auto& screens = desk_->screens;
  ASSERT_GE(screens.size(), 4u);
  // The last three pictures precede "+", "-" and Enter in turn, so the third from the end still
  // shows the result of the click.
  EXPECT_EQ(KnobY(screens[screens.size() - 3]), 100) << "where the pointer was";
  EXPECT_EQ(KnobY(screens.back()), KnobYOf(5, 1, 8)) << "on the value's own place";
  // Guards the two checks above: 5 belongs on row 109, so they really tell two positions apart.
  EXPECT_NE(KnobYOf(5, 1, 8), 100);
}

TEST_F(ValueDialogTest, TypedTextThatIsNoNumberInTheRangeLeavesTheValue) {
  // The first Enter only ends the entry and the later one presses Ok. A plus sign is accepted,
  // while an empty entry, stray letters, numbers outside 1..8 and Esc all keep the 3.
  struct Case {
    std::string entry;
    int expected;
  } cases[] = {
      {"type 7\nkey Enter", 7},        {"type +8\nkey Enter", 8},
      {"type 12a\nkey Enter", 3},      {"type -5\nkey Enter", 3},
      {"type 9\nkey Enter", 3},        {"type 0\nkey Enter", 3},
      {"type 99999999\nkey Enter", 3}, {"key Enter", 3},
      {"type 6\nkey Esc", 3},          {"type 56\nkey Backspace\nkey Enter", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(
        Ask(1, 8, 3,
            std::string("click ") + kField + "\nwait 50\n" + c.entry + "\nwait 50\nkey Enter"),
        c.expected);
    EXPECT_EQ(KnobY(desk_->screens.back()), KnobYOf(c.expected, 1, 8));
  }
}

TEST_F(ValueDialogTest, AKeyNoButtonTakesActsWhereThePointerRests) {
  // On the field, the x only starts the entry and is not part of the text: "x6" would be no number
  // and leave 3. On the track, the key acts like a click at row 47, the maximum. Elsewhere the
  // keys change nothing.
  struct Case {
    const char* name;
    std::string script;
    int expected;
  } cases[] = {
      {"pointer on the field", std::string("move ") + kField + "\nkey x\ntype 6\nkey Enter", 6},
      {"pointer on the track", "move 355 47\nkey Esc", 8},
      {"pointer elsewhere", "move 200 100\nkey Esc\nkey Up", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(1, 8, 3, c.script + "\nwait 50\nkey Enter"), c.expected);
  }
}

TEST_F(ValueDialogTest, TheNumberFieldTakesOnlyAsManyCharactersAsFit) {
  // (55 - 10) div 6: seven characters of the button font.
  struct Case {
    const char* typed;
    int expected;
  } cases[] = {
      {"type 000000020\nkey Enter", 0},
      {"type 00000002\nkey Backspace\ntype 5\nkey Enter", 5},
      {"type 0001999\nkey Enter", 1999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(
        Ask(0, 2000, 100,
            std::string("click ") + kField + "\nwait 50\n" + c.typed + "\nwait 50\nkey Enter"),
        c.expected);
  }
}

TEST_F(ValueDialogTest, AQuitFromTheHostEndsTheDialogWithItsValue) {
  WatchingDesktop& desk = Start("");
  // The script is empty, so no key or click can end the dialog; only this request does.
  platform::ThePc().quitRequested = true;
  EXPECT_EQ(korvant::AskValue(kX1, kY1, kX2, kY2, 1, 8, 4, "Palette", desk), 4);
  EXPECT_EQ(korvant::TopWindow(), nullptr);
}

}  // namespace
