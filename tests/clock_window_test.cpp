/*
 * Runs the clock window under scripted input and compares dumped screens with pixels worked out
 * from the dial's geometry. Run starts a desktop at a chosen time of day and blocks in ClockWindow
 * until the script closes it, so the screen has to be captured by a "dump" line while the clock is
 * going. Dump then reads that picture back from the scratch folder and Check compares it point by
 * point. The waits in a script are milliseconds and decide which second is on the dial when the
 * dump is taken. MeasureClock is also tested alone, without a desktop.
 */
#include "toolkit/dialogs/clock_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"

namespace {

using korvant::settings;

constexpr int kFace = 10, kHandFill = 4, kHandOutline = 8;

// Two corners in screen coordinates. The clock's width and height are plain differences of them,
// so kTall is 240 wide and 280 high.
struct Rect {
  int x1, y1, x2, y2;
};
// Higher than wide: the radius comes from the width, 240 div 2 - 25 = 95. The dial's
// centre is (320, 248); the hands are 52, 69 and 79 pixels long.
constexpr Rect kTall{200, 100, 440, 380};
// Wider than high: the radius comes from the height, 224 div 2 - 5 - 21 = 86, about
// the centre (300, 228).
constexpr Rect kWide{100, 100, 500, 340};

// Seconds since midnight, the unit of the clock's start time: 3:15:30 gives (3 * 60 + 15) * 60 +
// 30 = 11730.
constexpr std::uint32_t Seconds(int hour, int minute, int second) {
  return static_cast<std::uint32_t>((hour * 60 + minute) * 60 + second);
}

// A script line that clicks inside the close box of a clock whose window starts at (x, y).
std::string CloseClick(int x, int y) {
  // The offset follows the frame width: with a frame of 5 it is 14, so a window at (200, 100) is
  // clicked at (214, 114). The width is read when the script text is built, which is before Run
  // starts its desktop.
  const int inside = settings.frameWidth + 9;
  return "click " + std::to_string(x + inside) + " " + std::to_string(y + inside);
}

// A pixel the hands or the dial put somewhere, with the colours it may have there.
struct Expected {
  int x, y;
  std::vector<int> colours;
  const char* what;
};

class ClockWindowTest : public ::testing::Test {
 protected:
  // Runs the clock in `window` from `start` (seconds since midnight) with `script`,
  // which must end it; the script's "dump NAME" lines keep the screen as it ran.
  void Run(Rect window, std::uint32_t start, const std::string& script) {
    platform::PcConfig config;
    // The start time and the dump folder have to be in the configuration before StartDesktop
    // receives it.
    config.clockStartSeconds = start;
    config.shotsDir = folder_.path().string();
    korvant::Desktop& desk = korvant_test::StartDesktop("wait 10\n" + script, config);
    korvant::OpenWindow(0, 0, 639, 20, "", false, desk);  // a menu bar beneath, as in the programs
    // Set after the menu bar is opened, so it applies to the clock's window. Tests that look at it
    // afterwards expect to find 4 again.
    settings.windowType = 4;
    korvant::ClockWindow(window.x1, window.y1, window.x2, window.y2, "Clock - 655360", desk);
  }

  // The framebuffer of a "dump NAME" line.
  std::vector<std::uint8_t> Dump(const std::string& name) const {
    std::ifstream in(folder_.path() / (name + ".pgm"), std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Skips the one whitespace character after the header's last number; without this the pixels
    // would all be shifted by one byte.
    in.get();
    // If the file can't be opened, both sizes stay 0 and the vector is empty. The expectation
    // below then fails, and Check's bounds-checked access throws instead of reading past the end.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    EXPECT_TRUE(in && width == 640) << name << " was not dumped";
    return pixels;
  }

  void Check(const std::vector<std::uint8_t>& screen, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
      // Rows are stored one after another, 640 bytes each, and each byte is compared directly as a
      // colour number.
      const int colour = screen.at(static_cast<std::size_t>(e.y) * 640 + e.x);
      EXPECT_TRUE(std::find(e.colours.begin(), e.colours.end(), colour) != e.colours.end())
          << e.what << " at (" << e.x << ", " << e.y << ") has colour " << colour;
    }
  }

  korvant_test::TempFolder folder_;
};

// The dial area is the window less 16 rows at the top, and the centre is its middle: for kTall the
// height is 280 - 16 = 264, so cy = 100 + 16 + 132 = 248. The third case has a dial area of 200 x
// 200, where the width would give 100 - 25 = 75 and the height gives 100 - 5 - 21 = 74. Expecting
// 74 fixes which side wins a tie.
TEST(ClockMeasures, TheRadiusComesFromTheShorterSideOfTheDialArea) {
  struct Case {
    Rect window;
    int cx, cy, radius, hourLength, minuteLength, secondLength;
  } cases[] = {
      {kTall, 320, 248, 95, 52, 69, 79},
      {kWide, 300, 228, 86, 47, 63, 72},
      {{0, 0, 200, 216}, 100, 116, 74, 40, 54, 62},  // a square dial area uses the height
  };
  for (const Case& c : cases) {
    const korvant::ClockState clock =
        korvant::MeasureClock(c.window.x1, c.window.y1, c.window.x2, c.window.y2);
    SCOPED_TRACE(testing::Message()
                 << c.window.x2 - c.window.x1 << " x " << c.window.y2 - c.window.y1);
    EXPECT_EQ(clock.clockWidth, c.window.x2 - c.window.x1);
    EXPECT_EQ(clock.clockHeight, c.window.y2 - c.window.y1 - 16);
    EXPECT_EQ(clock.cx, c.cx);
    EXPECT_EQ(clock.cy, c.cy);
    EXPECT_EQ(clock.radius, c.radius);
    EXPECT_EQ(clock.hourLength, c.hourLength);
    EXPECT_EQ(clock.minuteLength, c.minuteLength);
    EXPECT_EQ(clock.secondLength, c.secondLength);
  }
}

// Expected tips are the centre plus or minus the hand's length: at 12:00:00 the second hand ends
// at 248 - 79 = 169 and the minute hand at 248 - 69 = 179.
TEST_F(ClockWindowTest, TheHandsPointAtTheirMarks) {
  struct Case {
    const char* time;
    std::uint32_t start;
    std::vector<Expected> expected;
  } cases[] = {
      {"12:00:00",
       Seconds(12, 0, 0),
       {
           {320, 169, {0}, "the second hand's tip, straight up"},
           {320, 175, {0}, "the second hand beyond the minute hand"},
           {320, 179, {kHandOutline}, "the minute hand's tip, straight up"},
           {320, 188, {kHandFill, kHandOutline}, "the minute hand"},
           {324, 196, {kHandOutline}, "the hour hand's tip, 30/7 degrees past twelve"},
           {320, 318, {kFace}, "no tail under the centre at second 0"},
           {320, 248, {15}, "the white knob at the centre"},
       }},
      {"3:15:30",
       Seconds(3, 15, 30),
       {
           {320, 327, {0}, "the second hand's tip, straight down"},
           {320, 176, {0}, "its tail through the centre"},
           {320, 169, {kFace}, "nothing beyond the tail"},
           {389, 248, {kHandOutline}, "the minute hand's tip, a quarter past"},
           {360, 248, {kHandFill, kHandOutline}, "the minute hand"},
           {371, 260, {kHandOutline}, "the hour hand's tip, a sixth of the way to four"},
       }},
      {"15:15:30, afternoon on the same dial",
       Seconds(15, 15, 30),
       {
           {389, 248, {kHandOutline}, "the minute hand's tip"},
           {371, 260, {kHandOutline}, "the hour hand's tip"},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // The dump comes about 310 ms after the start, counting the 10 ms Run puts first, so the
    // second hand is still on the starting second.
    Run(kTall, c.start, "wait 300\ndump hands\nwait 100\n" + CloseClick(kTall.x1, kTall.y1));
    Check(Dump("hands"), c.expected);
  }
}

// The marks lie one radius from the centre: 320 + 95 = 415 at three o'clock and 248 - 95 = 153 at
// twelve. A minute is 6 degrees, which puts the next mark about 10 pixels lower, at (414, 258).
TEST_F(ClockWindowTest, TheDialsMarksStandOnTheRingOfTheRadius) {
  struct Case {
    const char* name;
    Rect window;
    std::vector<Expected> expected;
  } cases[] = {
      {"higher than wide",
       kTall,
       {
           {415, 248, {4}, "the three o'clock mark"},
           {320, 153, {4}, "the twelve o'clock mark"},
           {414, 258, {5}, "the first minute mark after three"},
           {216, 246, {11}, "the dark rim up and left"},
           {424, 250, {12}, "the light rim down and right"},
           {367, 248, {kFace}, "the face"},
       }},
      {"wider than high",
       kWide,
       {
           {386, 228, {4}, "the three o'clock mark"},
           {300, 142, {4}, "the twelve o'clock mark"},
           {350, 228, {kFace}, "the face"},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 10:07:40: every hand is clear of the marks being looked at.
    Run(c.window, Seconds(10, 7, 40),
        "wait 300\ndump dial\nwait 100\n" + CloseClick(c.window.x1, c.window.y1));
    Check(Dump("dial"), c.expected);
  }
}

TEST_F(ClockWindowTest, AtSecondZeroTheDialIsDrawnAgainWithoutTheOldHands) {
  // Starting at second 58, the first dump falls about 1.5 s later, at second 59, and the other
  // about 2.5 s later, at second 0 of 3:16. The minute hand has then turned 6 degrees, which
  // lowers its tip from y = 248 to 255.
  Run(kTall, Seconds(3, 15, 58),
      "wait 1500\ndump before\nwait 1000\ndump after\nwait 100\n" + CloseClick(kTall.x1, kTall.y1));
  Check(Dump("before"), {
                            {389, 248, {kHandOutline}, "the minute hand's tip at 3:15"},
                            {312, 169, {0}, "the second hand at 59"},
                        });
  Check(Dump("after"), {
                           {389, 248, {kFace}, "no trace of 3:15's minute hand"},
                           {389, 255, {kHandOutline}, "the minute hand's tip at 3:16"},
                           {312, 169, {kFace}, "no trace of the second hand at 59"},
                           {320, 169, {0}, "the second hand at 0"},
                       });
}

TEST_F(ClockWindowTest, BothButtonsHeldKeepTheClockRunning) {
  // The pointer is put on the close box, where a click would end the clock. With both buttons held
  // for 2.4 s it must go on, so the dump shows second 32.
  Run(kTall, Seconds(3, 15, 30),
      "wait 100\nmove 214 114\npress left\npress right\nwait 2400\ndump held\n"
      "release left\nrelease right\nwait 100\n" +
          CloseClick(kTall.x1, kTall.y1));
  Check(Dump("held"), {
                          {304, 325, {0}, "the second hand at 32"},
                          {320, 327, {kFace}, "no second hand at 30"},
                      });
  EXPECT_EQ(korvant::dispatch.lastEvent, 0);
  EXPECT_EQ(settings.windowType, 4);
  // One window is left, the menu bar that Run opened beneath the clock.
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
}

// The second hand still points straight down in the dump, so its tip is at 198 + 79 = 277. The old
// mark at x = 415 is now right of the window's edge at 390 and must be back to the background
// colour 0.
TEST_F(ClockWindowTest, DraggingTheWindowDrawsTheDialAtTheNewPlace) {
  // Moved by (-50, -50): the window is (150, 50)-(390, 330), the dial about (270, 198).
  Run(kTall, Seconds(3, 15, 30),
      "wait 300\ndrag 320 112 270 62 5\nwait 300\ndump moved\nwait 100\n" + CloseClick(150, 50));
  Check(Dump("moved"), {
                           {365, 198, {4}, "the three o'clock mark"},
                           {270, 277, {0}, "the second hand's tip"},
                           {339, 198, {kHandOutline}, "the minute hand's tip"},
                           {415, 248, {0}, "where the old three o'clock mark was"},
                           {424, 250, {0}, "the old rim"},
                       });
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
}

TEST_F(ClockWindowTest, AQuitFromTheHostEndsTheClock) {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  // Set before the clock opens, so the clock has to notice the request by itself; no script is
  // there to close it. No menu bar is opened here either, which is why no window at all may
  // remain.
  platform::ThePc().quitRequested = true;
  settings.windowType = 4;
  korvant::ClockWindow(kTall.x1, kTall.y1, kTall.x2, kTall.y2, "Clock", desk);
  EXPECT_EQ(korvant::TopWindow(), nullptr);
  EXPECT_EQ(korvant::dispatch.lastEvent, 0);
  EXPECT_EQ(settings.windowType, 4);
}

}  // namespace
