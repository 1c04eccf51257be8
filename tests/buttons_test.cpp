/*
 * Exercises a toolkit's buttons on a test desktop and checks the outcome both in the top window's
 * button records and in pixels read back from the screen. The fixture starts the desktop before
 * each of its tests, and a window must be opened before a button can be added. Settings such as
 * the press delay and the disabled colour are shared globals, so tests change them before the call
 * they should affect. The tests of the looks paint a plain background first and then draw buttons
 * straight onto it, without a window or a record.
 */
#include "toolkit/core/buttons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/panels.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::Button;
using korvant::settings;
using korvant::toolkit;
using korvant_test::CountColour;
using korvant_test::PixelAt;
using korvant_test::Screen;

// Sets the fill style for the bar and does not put the former one back.
void Fill(int x1, int y1, int x2, int y2, int colour) {
  korvant::gr::SetFillStyle(korvant::gr::kSolidFill, colour);
  korvant::gr::Bar(x1, y1, x2, y2);
}

// The caption's ink (colours 0 and the hot letter's) in a rectangle, relative to its
// top left corner.
std::set<std::pair<int, int>> Ink(int x1, int y1, int x2, int y2) {
  // Positions are stored relative to the corner, so drawings in different places can be compared:
  // with the corner at (108, 108), a pixel at (112, 109) becomes {4, 1}. Colour 0 is also used for
  // outlines, so callers must pass a rectangle that lies clear of them.
  std::set<std::pair<int, int>> ink;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int colour = PixelAt(x, y);
      if (colour == 0 || colour == settings.hotLetterColour) ink.insert({x - x1, y - y1});
    }
  }
  return ink;
}

// Only the first tilde counts, and whatever follows it is taken as it is, so "a~~b" yields a
// tilde. A tilde at the very end has nothing after it and gives the same result as a caption
// without one.
TEST(HotLetterOf, IsTheCharacterAfterTheFirstTilde) {
  const struct {
    const char* caption;
    std::uint8_t letter;
  } cases[] = {
      {"~O~K", 'O'},
      {"E~x~it", 'x'},
      {"Save~", Button::kNoHotLetter},
      {"~", Button::kNoHotLetter},
      {"Cancel", Button::kNoHotLetter},
      {"", Button::kNoHotLetter},
      {"~A~b~", 'A'},
      {"a~~b", '~'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvant::HotLetterOf(c.caption), c.letter) << '"' << c.caption << '"';
  }
}

// Fixture for tests that need a desktop. It keeps only a pointer to the desktop that StartDesktop
// returns and never deletes it.
class Buttons : public ::testing::Test {
 protected:
  void SetUp() override { desk_ = &korvant_test::StartDesktop(); }
  korvant_test::TestDesktop& desk() { return *desk_; }
  // Needs an open window: TopWindow() is null without one, and the result is dereferenced
  // unchecked.
  static const korvant::Window& Top() { return *korvant::TopWindow(); }
  korvant_test::TestDesktop* desk_ = nullptr;
};

TEST_F(Buttons, AddButtonAppendsTheRecordAndDrawsIt) {
  korvant::OpenWindow(50, 50, 500, 300, "", false, desk());
  // The delay is not an argument of AddButton. It is taken from the settings, so it must be set
  // before the buttons are added.
  settings.pressDelay = 90;
  const struct {
    bool tracking, mode;
    std::uint8_t flags;
  } cases[] = {{true, true, 7}, {true, false, 5}, {false, true, 6}, {false, false, 4}};
  // The flags add up from 1 for tracking, 2 for mode and 4, which is set in all four cases:
  // tracking without mode gives 1 + 4 = 5.
  int x = 60;
  for (const auto& c : cases) {
    settings.pressTracking = c.tracking;
    korvant::AddButton(x, 100, x + 80, 130, "~O~K", 0, c.mode, "\r\x1b", desk());
    // Fetched again after each add, so no reference to a record is kept while another one is
    // appended.
    const Button& b = Top().buttons.back();
    EXPECT_EQ(b.flags, c.flags) << "tracking " << c.tracking << " mode " << c.mode;
    EXPECT_EQ(b.x1, x);
    EXPECT_EQ(b.y2, 130);
    EXPECT_EQ(b.delay, 90);
    EXPECT_EQ(b.style, 0);
    EXPECT_EQ(b.hotLetter, 'O');
    EXPECT_EQ(b.extraKey, "\r") << "only the first character is kept";
    // Three pixels in from the corner is past the relief lines and still clear of the caption.
    EXPECT_EQ(PixelAt(x + 3, 103), 5) << "drawn not pressed, face colour 5";
    // The buttons are 80 wide, so a step of 100 keeps them apart; the last one ends at 440, inside
    // the window.
    x += 100;
  }
  EXPECT_EQ(Top().buttons.size(), 4u);

  // At 48 characters the caption is meant to exceed the limit, and the record must hold just its
  // beginning. The hot letter stands near the start, so it is found whether or not the end is cut
  // off.
  const std::string longCaption = "A~b~cdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  korvant::AddButton(60, 200, 140, 230, longCaption, 3, true, "", desk());
  EXPECT_EQ(Top().buttons.back().caption, longCaption.substr(0, Button::kCaptionLength));
  EXPECT_EQ(Top().buttons.back().extraKey, "");
  EXPECT_EQ(Top().buttons.back().hotLetter, 'b');
  EXPECT_EQ(Top().buttons.back().style, 3);
  EXPECT_FALSE(toolkit.toolkitError);
}

// The record would belong to the top window, so without one the call must stop before drawing. The
// screen is captured beforehand to show that no pixel changed.
TEST_F(Buttons, AddButtonWithoutAWindowOnlySetsTheError) {
  const auto before = Screen();
  korvant::AddButton(100, 100, 180, 130, "~O~K", 0, true, "", desk());
  EXPECT_TRUE(toolkit.toolkitError);
  EXPECT_EQ(korvant::TopWindow(), nullptr);
  EXPECT_EQ(Screen(), before) << "nothing is drawn";
}

TEST_F(Buttons, SetButtonEnabledCountsTheCloseBoxAndKeepsTheOtherFlags) {
  korvant::OpenWindow(100, 100, 400, 300, "Dialog", true, desk());
  korvant::AddButton(150, 200, 230, 230, "~O~K", 0, true, "\r", desk());
  korvant::AddButton(250, 200, 330, 230, "~C~ancel", 0, false, "\x1b", desk());
  // The close box requested in OpenWindow takes a record too, so two added buttons make three.
  // SetButtonEnabled counts from 1, which makes "~O~K" button 2 at index 1.
  ASSERT_EQ(Top().buttons.size(), 3u);
  EXPECT_EQ(Top().buttons[1].caption, "~O~K") << "button 2 is the program's first";

  constexpr int kKept = Button::kTracking | Button::kMode;
  for (int n : {2, 3}) {
    // No button is added inside the loop, so this reference keeps showing the live record, while
    // the flags on the next line are a copy of the state before.
    const Button& b = Top().buttons[static_cast<std::size_t>(n) - 1];
    const std::uint8_t before = b.flags;
    korvant::SetButtonEnabled(n, false, desk());
    // Looks at all the buttons, so disabling the wrong one or an extra one is noticed as well.
    for (std::size_t i = 0; i < Top().buttons.size(); ++i) {
      EXPECT_EQ(Top().buttons[i].Enabled(), i + 1 != static_cast<std::size_t>(n))
          << "button " << i + 1 << " after disabling " << n;
    }
    EXPECT_EQ(b.flags & kKept, before & kKept) << "button " << n;
    // Switching back on must restore the flags exactly. It also returns the window to the state
    // the next round expects, with every button enabled.
    korvant::SetButtonEnabled(n, true, desk());
    EXPECT_EQ(b.flags, before) << "button " << n;
  }

  const auto screen = Screen();
  std::vector<std::uint8_t> flags;
  for (const Button& b : Top().buttons) flags.push_back(b.flags);
  // With three buttons, 0 and 4 lie just outside the valid numbers 1 to 3. Such a number must
  // leave flags and screen alone and, unlike adding without a window, must not raise the error.
  for (int n : {-1, 0, 4}) korvant::SetButtonEnabled(n, false, desk());
  for (std::size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(Top().buttons[i].flags, flags[i]);
  EXPECT_EQ(Screen(), screen) << "a number with no button draws nothing";
  EXPECT_FALSE(toolkit.toolkitError);
}

TEST_F(Buttons, ADisabledButtonIsRedrawnWithItsCaptionGreyed) {
  settings.disabledColour = 9;  // apart from every colour of the looks
  korvant::OpenWindow(50, 50, 400, 300, "", false, desk());
  korvant::AddButton(100, 100, 200, 130, "~O~K", 0, true, "", desk());
  // The caption's ink inside the face.
  EXPECT_FALSE(Ink(104, 104, 196, 126).empty());
  // The rectangle starts 4 pixels inside the button, so only face and caption are counted.
  EXPECT_EQ(CountColour(104, 104, 196, 126, settings.disabledColour), 0);
  // This window was opened without a close box, so the added button is number 1.
  korvant::SetButtonEnabled(1, false, desk());
  // Ink also looks for the hot letter's colour, so an empty set means that the hot letter was
  // greyed along with the rest.
  EXPECT_TRUE(Ink(104, 104, 196, 126).empty());
  EXPECT_GT(CountColour(104, 104, 196, 126, settings.disabledColour), 0);
}

// The looks, on a background of colour 3 so that the outline's colour 0 and the
// corners left out of a cut rectangle show.
class ButtonLooks : public Buttons {
 protected:
  static constexpr int kX1 = 100, kY1 = 100, kX2 = 200, kY2 = 130, kBackground = 3;
  void SetUp() override {
    // The desktop has to be started before anything can be filled. The fill then covers the whole
    // 640 by 480 screen.
    Buttons::SetUp();
    Fill(0, 0, 639, 479, kBackground);
  }
};

TEST_F(ButtonLooks, EveryStyleDrawsItsPiecesWhereTheyBelong) {
  // A screen position and the colour expected there after drawing.
  struct Probe {
    int x, y, colour;
  };
  // Probes sit on single rows and columns because the looks differ by one pixel. In style 3
  // pressing moves the top of the gradient down by one: colour 15 goes from kY1 + 2 to kY1 + 3,
  // and colour 12 from kY1 + 3 to kY1 + 4.
  const struct {
    int style;
    bool pressed;
    std::vector<Probe> probes;
  } cases[] = {
      // Raised face of the whole rectangle; pressed, flat in colour 10.
      {0, false, {{kX1, kY1, 12}, {kX2, kY1, 11}, {kX2, kY2, 11}, {kX1 + 3, kY1 + 3, 5}}},
      {0, true, {{kX1, kY1, 10}, {kX2, kY2, 10}, {kX1 + 3, kY1 + 3, 10}}},
      // Cut rectangle, then a face inside it.
      {1,
       false,
       {{kX1, kY1, kBackground},
        {kX2, kY2, kBackground},
        {kX1 + 1, kY1, 0},
        {kX1 + 1, kY1 + 1, 12},
        {kX2 - 1, kY2 - 1, 11},
        {kX1 + 3, kY1 + 3, 5}}},
      {1,
       true,
       {{kX1, kY1, kBackground},
        {kX1 + 1, kY1 + 1, 11},
        {kX2 - 1, kY2 - 1, 12},
        {kX1 + 3, kY1 + 3, 10}}},
      {2, false, {{kX1, kY1, 0}, {kX2, kY2, 0}, {kX1 + 1, kY1 + 1, 12}, {kX1 + 3, kY1 + 3, 5}}},
      {2, true, {{kX1, kY1, 0}, {kX1 + 1, kY1 + 1, 11}, {kX1 + 3, kY1 + 3, 10}}},
      // A two-pixel relief; pressed, sunken with colour 10 along the bottom and right.
      {5,
       false,
       {{kX1, kY1, 0}, {kX1 + 2, kY1 + 2, 12}, {kX2 - 2, kY2 - 2, 11}, {kX1 + 3, kY1 + 3, 5}}},
      {5,
       true,
       {{kX1, kY1, 0},
        {kX1 + 1, kY1 + 1, 11},
        {kX1 + 2, kY1 + 2, 5},
        {kX1 + 1, kY2 - 1, 10},
        {kX1 + 50, kY2 - 1, 10},
        {kX2 - 1, kY1 + 1, 10},
        {kX2, kY2, 0}}},
      {6, false, {{kX1, kY1, kBackground}, {kX1 + 1, kY1, 0}, {kX1 + 2, kY1 + 2, 12}}},
      {6, true, {{kX1, kY1, kBackground}, {kX2 - 1, kY2 - 1, 10}}},
      // Relief edge, rectangle around the inside, then the face two pixels in.
      {7,
       false,
       {{kX1, kY1, 11},
        {kX2, kY2, 12},
        {kX1 + 1, kY1 + 1, 0},
        {kX1 + 2, kY1 + 2, 12},
        {kX2 - 2, kY2 - 2, 11},
        {kX1 + 4, kY1 + 4, 5}}},
      {7,
       true,
       {{kX1, kY1, 11}, {kX1 + 2, kY1 + 2, 11}, {kX2 - 2, kY2 - 2, 12}, {kX1 + 4, kY1 + 4, 5}}},
      {8, false, {{kX1, kY1, 12}, {kX2, kY2, 11}, {kX1 + 1, kY1 + 1, 0}, {kX1 + 2, kY1 + 2, 12}}},
      {8, true, {{kX1, kY1, 12}, {kX1 + 2, kY1 + 2, 11}, {kX2 - 2, kY2 - 2, 12}}},
      // The gradient bar's rows, down a column clear of the caption.
      {3,
       false,
       {{kX1, kY1, 11},
        {kX1 + 1, kY1 + 1, 0},
        {kX1 + 2, kY1 + 2, 15},
        {kX2 - 2, kY1 + 2, 15},
        {kX1 + 10, kY1 + 3, 12},
        {kX1 + 10, kY1 + 4, 5},
        {kX1 + 10, kY1 + 5, 5},
        {kX1 + 10, kY1 + 6, 14},
        {kX1 + 10, kY2 - 5, 7},
        {kX1 + 10, kY2 - 4, 11},
        {kX1 + 10, kY2 - 3, 13},
        {kX1 + 10, kY2 - 2, 8},
        {kX1 + 10, kY2 - 1, 0}}},
      {3,
       true,
       {{kX1, kY1, 11},
        {kX1 + 10, kY1 + 2, 0},
        {kX1 + 10, kY1 + 3, 15},
        {kX1 + 10, kY1 + 4, 12},
        {kX1 + 10, kY1 + 5, 5},
        {kX1 + 10, kY1 + 6, 5},
        {kX1 + 10, kY1 + 7, 14},
        {kX1 + 10, kY2 - 5, 14},
        {kX1 + 10, kY2 - 4, 7},
        {kX1 + 10, kY2 - 3, 7},
        {kX1 + 10, kY2 - 2, 11},
        {kX1 + 10, kY2 - 1, 13}}},
      // Menu-bar entry: a bare fill; pressed, sunken lines around it.
      {4, false, {{kX1, kY1, 14}, {kX2, kY2, 14}, {kX1 + 3, kY1 + 3, 14}}},
      {4,
       true,
       {{kX1, kY1, 11},
        {kX1 + 50, kY1, 11},
        {kX1, kY1 + 15, 11},
        {kX2, kY1, 12},
        {kX1, kY2, 12},
        {kX2, kY2, 12},
        {kX1 + 50, kY2, 12},
        {kX2, kY1 + 15, 12},
        {kX1 + 3, kY1 + 3, 7}}},
      // Graded frames: four rings, light top and left, dark bottom and right.
      {9,
       false,
       {{kX1, kY1, 11},
        {kX2, kY2, 12},
        {kX1 + 1, kY1 + 1, 0},
        {kX1 + 50, kY1 + 2, 15},
        {kX1 + 50, kY1 + 3, 12},
        {kX1 + 50, kY1 + 4, 5},
        {kX1 + 50, kY1 + 5, 5},
        {kX1 + 50, kY1 + 6, 14},
        {kX1 + 50, kY2 - 5, 7},
        {kX1 + 50, kY2 - 4, 11},
        {kX1 + 50, kY2 - 3, 13},
        {kX1 + 50, kY2 - 2, 8},
        {kX1 + 2, kY1 + 15, 15},
        {kX1 + 3, kY1 + 15, 12},
        {kX1 + 6, kY1 + 15, 14},
        {kX2 - 5, kY1 + 15, 7},
        {kX2 - 2, kY1 + 15, 8},
        {kX1 + 2, kY2 - 2, 8},
        {kX2 - 2, kY1 + 2, 8}}},
      {9,
       true,
       {{kX1, kY1, 11},
        {kX1 + 50, kY1 + 1, 0},
        {kX1 + 50, kY1 + 2, 0},
        {kX1 + 50, kY1 + 3, 15},
        {kX1 + 50, kY1 + 4, 12},
        {kX1 + 50, kY1 + 5, 5},
        {kX1 + 50, kY1 + 6, 5},
        {kX1 + 50, kY1 + 7, 14},
        {kX1 + 50, kY2 - 4, 7},
        {kX1 + 50, kY2 - 3, 11},
        {kX1 + 50, kY2 - 2, 13},
        {kX1 + 50, kY2 - 1, 8},
        {kX1 + 2, kY1 + 15, 0},
        {kX1 + 3, kY1 + 15, 15},
        {kX1 + 6, kY1 + 15, 5},
        {kX2 - 4, kY1 + 15, 7},
        {kX2 - 1, kY1 + 15, 8},
        {kX2, kY1 + 15, 12},
        {kX2 - 1, kY1 + 2, 8}}},
      {10, false, {{kX1, kY1, 12}, {kX2, kY2, 11}, {kX1 + 1, kY1 + 1, 0}, {kX1 + 50, kY1 + 2, 15}}},
      {10, true, {{kX1, kY1, 12}, {kX2, kY2, 11}, {kX2 - 1, kY1 + 2, 8}, {kX1 + 3, kY1 + 15, 15}}},
      // No such look.
      {11, false, {{kX1, kY1, kBackground}, {kX1 + 50, kY1 + 15, kBackground}}},
  };
  for (const auto& c : cases) {
    // Wipes the previous case, with 5 pixels to spare around it. Without this, the cut corners and
    // the style that draws nothing would show what the case before left behind.
    Fill(kX1 - 5, kY1 - 5, kX2 + 5, kY2 + 5, kBackground);
    korvant::DrawButton(kX1, kY1, kX2, kY2, c.style, "~O~K", c.pressed, true, desk());
    for (const Probe& p : c.probes) {
      EXPECT_EQ(PixelAt(p.x, p.y), p.colour)
          << "style " << c.style << (c.pressed ? " pressed" : "") << " at (" << p.x - kX1 << ", "
          << p.y - kY1 << ") from the top left";
    }
  }
}

TEST_F(ButtonLooks, DrawingHidesTheCursorOnceAndShowsItAgain) {
  const platform::MouseDriver& mouse = platform::ThePc().mouse;
  // The checks after drawing mean something only if the cursor was visible to begin with.
  ASSERT_TRUE(mouse.CursorVisible());
  for (int style = 0; style <= 10; ++style) {
    const auto calls = mouse.Version();
    korvant::DrawButton(kX1, kY1, kX2, kY2, style, "~O~K", true, true, desk());
    // The counter keeps rising, so only its difference is compared. Exactly 2 leaves no room for
    // inner drawing steps that switch the cursor themselves.
    EXPECT_EQ(mouse.Version() - calls, 2u) << "style " << style << ": one hide, one show";
    EXPECT_TRUE(mouse.CursorVisible()) << "style " << style;
    // Hiding and showing must balance, so the gate has to be back at 1 before the next style is
    // drawn.
    EXPECT_EQ(korvant::mouseState.cursorGate, 1) << "style " << style;
  }
}

// Each caption is drawn twice: by the button, and by DrawHotText 200 pixels lower at the position
// worked out in the table. The two must leave the same ink, relative to their own rectangles.
TEST_F(ButtonLooks, CaptionsSitWhereTheirLookPutsThem) {
  // Faces measure the caption in the button font, menu-bar entries in the caption
  // font; both draw it in the caption font. Two different fonts show which was used.
  toolkit.buttonFont = korvant::gr::kDefaultFont;
  toolkit.bevelWidth = 2;
  constexpr const char* kCaption = "~F~ile";
  constexpr int x1 = 100, y1 = 100, x2 = 240, y2 = 140;
  // Measures the caption without its tildes, which mark the hot letter and are not drawn. The text
  // style stays on the font measured last.
  const auto widthIn = [](int font) {
    korvant::gr::SetTextStyle(font, korvant::gr::kHorizDir, 0);
    return korvant::gr::TextWidth("File");
  };
  const int faceWidth = widthIn(toolkit.buttonFont);
  const int entryWidth = widthIn(settings.captionFont);
  // If both fonts gave the same width, the positions below could not tell which one was used, so
  // the test stops here.
  ASSERT_NE(faceWidth, entryWidth);
  const int w = toolkit.bevelWidth;
  // For style 0 the centre is 100 + 140 / 2 = 170 across and 120 down; pressed, it moves to 171
  // and 121. Style 4 halves the space left over instead of the width, which rounds differently for
  // odd widths, and with a bevel of 2 its offsets are 1 and, pressed, 3.
  const struct {
    int style;
    bool pressed;
    int x, y;  // where the caption text starts and is centred
  } cases[] = {
      {0, false, x1 + (x2 - x1) / 2 - faceWidth / 2, y1 + (y2 - y1) / 2},
      {0, true, x1 + (x2 - x1) / 2 + 1 - faceWidth / 2, y1 + (y2 - y1) / 2 + 1},
      {7, false, x1 + 2 + (x2 - x1 - 4) / 2 - faceWidth / 2, y1 + 2 + (y2 - y1 - 4) / 2},
      {1, true, x1 + 1 + (x2 - x1 - 2) / 2 + 1 - faceWidth / 2, y1 + 1 + (y2 - y1 - 2) / 2 + 1},
      {3, true, x1 + 2 + (x2 - x1 - 4) / 2 - faceWidth / 2, y1 + 7 + (y2 - y1 - 12) / 2 + 1},
      {9, true, x1 + 3 + (x2 - x1 - 5) / 2 + 1 - faceWidth / 2, y1 + 6 + (y2 - y1 - 11) / 2 + 1},
      {4, false, x1 + (x2 - x1 - entryWidth) / 2 + w - 1, y1 + (y2 - y1) / 2},
      {4, true, x1 + (x2 - x1 - entryWidth) / 2 + 2 * w - 1, y1 + (y2 - y1) / 2 + 1},
  };
  // Away from every relief line and ring.
  constexpr int kMargin = 8;
  // The button ends at y 140 and the reference area starts at 300, so the two drawings cannot
  // overlap.
  constexpr int kReferenceDy = 200;
  for (const auto& c : cases) {
    // One fill covers both the button and the reference, so ink from the previous case is gone
    // from both.
    Fill(x1, y1, x2, y2 + kReferenceDy, kBackground);
    korvant::DrawButton(x1, y1, x2, y2, c.style, kCaption, c.pressed, true, desk());
    korvant::DrawHotText(c.x, c.y + kReferenceDy, kCaption, true, desk());
    const auto drawn = Ink(x1 + kMargin, y1 + kMargin, x2 - kMargin, y2 - kMargin);
    // Two empty sets would be equal, so the comparison below proves something only once ink has
    // been found.
    EXPECT_FALSE(drawn.empty()) << "style " << c.style;
    EXPECT_EQ(drawn, Ink(x1 + kMargin, y1 + kMargin + kReferenceDy, x2 - kMargin,
                         y2 - kMargin + kReferenceDy))
        << "style " << c.style << (c.pressed ? " pressed" : "");
  }
}

TEST_F(ButtonLooks, ADisabledCaptionIsDrawnInTheDisabledColour) {
  settings.disabledColour = 9;  // apart from every colour of the looks
  for (int style : {0, 1, 3, 4, 7, 9, 10}) {
    for (bool enabled : {true, false}) {
      // Repainted for each state, so that ink of the enabled caption cannot be counted for the
      // disabled one.
      Fill(kX1, kY1, kX2, kY2, kBackground);
      korvant::DrawButton(kX1, kY1, kX2, kY2, style, "~O~K", false, enabled, desk());
      // An inset of 7 pixels leaves out outlines and rings, whose colour 0 would count as ink.
      const int disabledInk = CountColour(kX1 + 7, kY1 + 7, kX2 - 7, kY2 - 7, 9);
      const auto ink = Ink(kX1 + 7, kY1 + 7, kX2 - 7, kY2 - 7);
      if (enabled) {
        EXPECT_FALSE(ink.empty()) << "style " << style;
        EXPECT_EQ(disabledInk, 0) << "style " << style;
      } else {
        EXPECT_TRUE(ink.empty()) << "style " << style << ": no normal or hot colour left";
        EXPECT_GT(disabledInk, 0) << "style " << style;
      }
    }
  }
}

}  // namespace
