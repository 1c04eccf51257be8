/*
 * Opens message boxes and the viewer's about box under a scripted keyboard and mouse, and checks
 * their layout, their pixels, what ends them and which settings they restore. The calls return
 * only after the box has closed, so WatchingDesktop copies the top window and the screen at each
 * pump and the tests read those copies afterwards. The number of copies also tells how many pumps
 * a box lived through. A script must therefore contain an input that ends the box, and it has to
 * be given to Start before the box is opened.
 */
#include "toolkit/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/dispatch.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"

namespace {

using korvant::dispatch;
using korvant::settings;
using korvant_test::PixelAt;
namespace gr = korvant::gr;

// A desktop that keeps a copy of the top window and of the screen each time a dialog
// pumps, so that a test can look at a box that is closed again when the call returns.
class WatchingDesktop : public korvant_test::TestDesktop {
 public:
  // The copies are taken before the base class pumps, so entry 0 shows the box as it was first
  // drawn. With no window open nothing is recorded.
  void Pump() override {
    if (const korvant::Window* top = korvant::TopWindow()) {
      windows.push_back(*top);
      screens.push_back(korvant_test::Screen());
      dragWhilePumping = settings.windowDrag;
    }
    TestDesktop::Pump();
  }
  std::vector<korvant::Window> windows;
  std::vector<std::vector<std::uint8_t>> screens;
  bool dragWhilePumping = false;
};

class MessageBoxTest : public ::testing::Test {
 protected:
  // Each call replaces the desktop, so a reference returned by an earlier Start must not be used
  // after the next one.
  WatchingDesktop& Start(std::string_view script) {
    korvant_test::StartMachine(script);
    settings.zoomOpen = false;
    desk_ = std::make_unique<WatchingDesktop>();
    desk_->Init();
    return *desk_;
  }
  // Width of "A" in the caption font, the unit a box is measured in.
  int LetterWidth() {
    // Measuring needs a running machine, so a test that asks for the width before its own Start
    // gets one with an empty script.
    if (!desk_) Start("");
    gr::SetTextStyle(settings.captionFont, gr::kHorizDir, 0);
    return gr::TextWidth("A");
  }
  std::unique_ptr<WatchingDesktop> desk_;
};

// The copy holds 640 pixels a row, so (319, 239) is entry 239 * 640 + 319 = 153279; at() throws
// for an index past the end.
int PixelOf(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen.at(static_cast<std::size_t>(y) * 640 + x);
}

TEST_F(MessageBoxTest, TheBoxFitsItsLinesAndCentresEachOne) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Cannot read`D:\\NOTES.TXT`because this file don't exist",
       {"Cannot read", "D:\\NOTES.TXT", "because this file don't exist"}},
      {"No grave accent here", {"No grave accent here"}},
      {"Ends with a break`", {"Ends with a break", ""}},
      {"~M~arked", {"~M~arked"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WatchingDesktop& desk = Start("wait 500\nkey o");
    const int w = LetterWidth();
    settings.windowType = 0;
    korvant::MessageBox("Error", c.text, desk);
    EXPECT_EQ(settings.windowType, 3) << "nothing beneath redrawn that would change it";
    ASSERT_EQ(desk.windows.size(), 1u);
    const korvant::Window& box = desk.windows[0];

    std::size_t longest = 0;
    // Length counts characters as written, tildes included: "~M~arked" measures 8 letters, not 6.
    // A trailing grave accent adds an empty line that still takes its 15 rows.
    for (const std::string& line : c.lines) longest = std::max(longest, line.size());
    const int n = static_cast<int>(c.lines.size());
    const int width = static_cast<int>(longest) * w + 60;
    const int height = 2 * settings.frameWidth + 16 + 50 + 15 * n;
    // Both sides use the same half, rounded down. Three lines with a frame width of 5 give a
    // height of 10 + 16 + 50 + 45 = 121, half of it 60, and so rows 179 to 299.
    EXPECT_EQ(box.x1, 319 - width / 2);
    EXPECT_EQ(box.x2, 319 + width / 2);
    EXPECT_EQ(box.y1, 239 - height / 2);
    EXPECT_EQ(box.y2, 239 + height / 2);
    EXPECT_TRUE(box.titled);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.type, 3);

    ASSERT_EQ(box.captions.size(), c.lines.size());
    const int centre = (box.x1 + box.x2) / 2;
    for (int k = 1; k <= n; ++k) {
      const korvant::Caption& caption = box.captions[k - 1];
      const std::string& line = c.lines[k - 1];
      EXPECT_EQ(caption.text, line);
      // Halving the text width and the box each drop a fraction, hence the one pixel of tolerance.
      EXPECT_LE(std::abs(caption.x + static_cast<int>(line.size()) * w / 2 - centre), 1) << line;
      EXPECT_EQ(caption.y, box.y1 + 2 * settings.frameWidth + 16 + 15 * k);
    }
    ASSERT_EQ(box.buttons.size(), 2u) << "the close box and Ok";
    const korvant::Button& ok = box.buttons[1];
    EXPECT_EQ(ok.caption, "~O~k");
    EXPECT_EQ(ok.x1, centre - 30);
    EXPECT_EQ(ok.x2, centre + 30);
    EXPECT_EQ(ok.y1, box.y2 - 30);
    EXPECT_EQ(ok.y2, box.y2 - 10);
    EXPECT_EQ(ok.style, 1);
    EXPECT_TRUE(ok.extraKey.empty());
  }
}

TEST_F(MessageBoxTest, TheMissingFileMessageShowsItsLinesInsideTheBox) {
  WatchingDesktop& desk = Start("wait 500\nkey o");
  const int w = LetterWidth();
  const std::string longest = "because this file don't exist";
  korvant::MessageBox("Error", "Cannot read`A:\\X`" + longest, desk);
  const std::vector<std::uint8_t>& screen = desk.screens.at(0);
  const korvant::Window& box = desk.windows.at(0);
  // The two halves add up to the full width only when it is even; with 29 letters in the line,
  // that takes an even letter width.
  EXPECT_EQ(box.x2 - box.x1, static_cast<int>(longest.size()) * w + 60);
  // The frame starts at the box's own edges and the background goes on outside them.
  EXPECT_NE(PixelOf(screen, box.x1, 239), 0);
  EXPECT_NE(PixelOf(screen, box.x2, 239), 0);
  EXPECT_EQ(PixelOf(screen, box.x1 - 1, 239), 0);
  EXPECT_EQ(PixelOf(screen, box.x2 + 1, 239), 0);
  // Each line's text starts where its caption was placed, inside the margins.
  const int inner = box.y1 + 2 * settings.frameWidth + 16;
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // If no black pixel is found, left stays 640 and the upper bound on it below fails, so a
    // missing line cannot pass.
    int left = 640, right = -1;
    // Nine rows around the caption's y; captions are 15 rows apart, so neighbouring lines do not
    // get into each other's search.
    for (int y = inner + 15 * k - 4; y <= inner + 15 * k + 4; ++y) {
      // Staying 6 pixels inside the edges keeps the frame's own pixels from being taken for text.
      for (int x = box.x1 + 6; x < box.x2 - 6; ++x) {
        if (PixelOf(screen, x, y) != 0) continue;
        left = std::min(left, x), right = std::max(right, x);
      }
    }
    const korvant::Caption& caption = box.captions.at(k - 1);
    EXPECT_GE(left, caption.x);
    EXPECT_LE(left, caption.x + 2);
    EXPECT_LE(right, box.x2 - 30);
  }
}

TEST_F(MessageBoxTest, AnyControlEndsTheBoxAndItsSettingsComeBack) {
  // "One`Two" makes a box 3 letters + 60 wide and 2 * 5 + 16 + 50 + 30 = 106 high.
  const int w = LetterWidth();
  const int f = settings.frameWidth;
  // The halves of 106 are 53, so the box spans rows 186 to 292 and the Ok click below lands on row
  // 272.
  const int x1 = 319 - (3 * w + 60) / 2, y1 = 239 - 106 / 2, y2 = 239 + 106 / 2;
  const std::string inCloseBox = std::to_string(x1 + f + 9) + " " + std::to_string(y1 + f + 9);
  struct Case {
    const char* name;
    std::string script;
    // The number of the button that ended the box, counted from 1: the close box comes before Ok.
    int event;
  } cases[] = {
      {"hot letter", "key O", 2},
      {"Ok clicked", "click 319 " + std::to_string(y2 - 20), 2},
      {"close box clicked", "click " + inCloseBox, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Esc comes first and must not end the box, which makes two pumps: one for Esc and one for the
    // case's own input.
    WatchingDesktop& desk = Start("wait 500\nkey Esc\nwait 100\n" + c.script);
    korvant::OpenWindow(0, 0, 639, 20, "", false, desk);  // a menu bar beneath
    // Off before the call, so the test can tell that the box turns dragging on while it is open
    // and then puts the caller's value back.
    settings.windowDrag = false;
    korvant::MessageBox("Note", "One`Two", desk);
    EXPECT_EQ(desk.windows.size(), 2u) << "Esc is taken by no control";
    EXPECT_EQ(desk.windows.at(0).x1, x1);
    EXPECT_EQ(desk.windows.at(0).y1, y1);
    EXPECT_EQ(dispatch.lastEvent, c.event);
    EXPECT_TRUE(desk.dragWhilePumping);
    EXPECT_FALSE(settings.windowDrag);
    EXPECT_EQ(korvant::windowState.stack.size(), 1u);
    EXPECT_EQ(PixelAt(319, 239), 0) << "the screen beneath is back";
  }
}

// Letters drawn one after another in the dialogs' text style, each where the last
// one's width ends; the end of the pen.
int DrawLetters(int x, int y, std::string_view letters, int colour) {
  gr::SetTextStyle(gr::kSmallFont, gr::kHorizDir, 4);
  gr::SetColor(colour);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    gr::OutTextXY(x, y, letters.substr(i, 1));
    // Advancing by the measured width of each letter gives the position that text without tildes
    // would have.
    x += gr::TextWidth(letters.substr(i, 1));
  }
  return x;
}

TEST_F(MessageBoxTest, DialogTextMarksTheHotLetterWithNoGapForTheTildes) {
  constexpr int kPanel = 14, kX = 20, kY = 20, kReferenceY = 60;
  for (const bool inColour : {true, false}) {
    SCOPED_TRACE(inColour ? "hot letter in colour" : "hot letter underlined");
    WatchingDesktop& desk = Start("");
    settings.hotLetterInColour = inColour;
    gr::SetFillStyle(gr::kSolidFill, kPanel);
    // The panel covers both the text under test, compared over rows 10 to 45, and the reference,
    // over rows 50 to 85.
    gr::Bar(0, 0, 200, 100);
    gr::SetTextJustify(gr::kLeftText, gr::kTopText);
    korvant::DrawDialogText(kX, kY, "~F~ile", desk);

    // "F" in the hot colour or underlined, then "ile" in black right after it, 40 rows
    // lower.
    const int split = DrawLetters(kX, kReferenceY, "F", inColour ? settings.hotLetterColour : 0);
    if (!inColour) DrawLetters(kX, kReferenceY + 1, "_", 0);
    DrawLetters(split, kReferenceY, "ile", 0);
    EXPECT_EQ(korvant_test::Area(0, kY - 10, 120, kY + 25),
              korvant_test::Area(0, kReferenceY - 10, 120, kReferenceY + 25));
    // Equal areas could both be blank, so black is also required to the right of the hot letter.
    EXPECT_GT(korvant_test::CountColour(split, kY, 120, kY + 20, 0), 0);
    EXPECT_EQ(korvant_test::CountColour(0, kY - 10, 120, kY + 25, settings.hotLetterColour) > 0,
              inColour);
  }
}

TEST_F(MessageBoxTest, TheViewerAboutBoxEndsOnlyByItsButtonAndClosesWhileClosingIsOff) {
  const std::pair<const char*, const char*> endings[] = {
      {"Enter", "key Enter"},
      {"hot letter", "key o"},
      {"click", "click 320 272"},
  };
  for (const auto& [name, ending] : endings) {
    SCOPED_TRACE(name);
    // The stray click at (150, 150) is inside the box but off the button, so with Esc and the real
    // ending there are at least three pumps.
    WatchingDesktop& desk =
        Start(std::string("wait 500\nkey Esc\nwait 100\nclick 150 150\n") + "wait 100\n" + ending);
    korvant::toolkit.build = korvant::Build::Editor;
    korvant::OpenWindow(0, 0, 639, 20, "", false, desk);
    // The box has to close although closing is off for the caller, and must leave the setting off.
    settings.closeEnabled = false;
    korvant::ShowViewerAbout(desk);

    EXPECT_GE(desk.windows.size(), 3u) << "Esc and a click beside the button go on";
    const korvant::Window& box = desk.windows.at(0);
    EXPECT_EQ(box.x1, 140);
    EXPECT_EQ(box.y1, 140);
    EXPECT_EQ(box.x2, 500);
    EXPECT_EQ(box.y2, 300);
    EXPECT_EQ(box.title, "About");
    EXPECT_FALSE(box.titled);
    EXPECT_EQ(box.type, 3);
    // An untitled box has no close box, so Ok is the first button and the event checked below is
    // 1, not 2 as in a message box.
    ASSERT_EQ(box.buttons.size(), 1u);
    const korvant::Button& ok = box.buttons[0];
    EXPECT_EQ(ok.caption, "~O~k");
    EXPECT_EQ(ok.extraKey, "\r");
    EXPECT_EQ(ok.style, 3);
    EXPECT_EQ(ok.x1, 290);
    EXPECT_EQ(ok.y2, 285);
    ASSERT_EQ(box.captions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(box.captions[i].x, 185);
      EXPECT_EQ(box.captions[i].y, 170 + 20 * static_cast<int>(i));
      EXPECT_EQ(box.captions[i].text.size(), 38u);
    }
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(box.captions[0].text.rfind("Korvant text viewer", 0), 0u);

    EXPECT_EQ(dispatch.lastEvent, 1);
    EXPECT_EQ(korvant::windowState.stack.size(), 1u);
    EXPECT_FALSE(settings.closeEnabled);
  }
}

}  // namespace
