#include "toolkit/dialogs/text_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/window_frames.h"
#include "toolkit/core/windows.h"
#include "toolkit/support/heap.h"

namespace {

using korvant::settings;
using korvant::viewer;
using korvant::ViewerState;

constexpr int kLeft = 40, kTop = 30;  // where the tests open the viewer
constexpr int kFrame = 5;             // frameWidth, as the settings start
constexpr int kLineStep = 14;
constexpr std::int32_t kBlock = ViewerState::kBufferSize;

// The file's lines as the viewer shows them: a line feed ends a line, carriage
// returns are dropped and a line keeps its first 255 characters.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r' && line.size() < ViewerState::kLineLength) {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The file offset of each line's first byte.
std::vector<std::int32_t> LineStarts(std::string_view text) {
  std::vector<std::int32_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(static_cast<std::int32_t>(i + 1));
  }
  return starts;
}

// Line `n` of a fixture: its number first, filled to `length` bytes with its end.
std::string NumberedLine(int n, std::size_t length, bool crlf) {
  std::string line = "line " + std::to_string(n) + " ";
  const std::size_t end = crlf ? 2 : 1;
  while (line.size() + end < length) line += static_cast<char>('a' + line.size() % 26);
  return line + (crlf ? "\r\n" : "\n");
}

// `count` lines whose lengths repeat `lengths`; every other one ends with CR LF.
std::string NumberedFile(int count, const std::vector<std::size_t>& lengths) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += NumberedLine(n, lengths[static_cast<std::size_t>(n) % lengths.size()], n % 2 == 0);
  }
  return text;
}

// Where each layout draws its line bars.
struct BarLayout {
  int textTop;  // text origin below y1 + frameWidth
  int inset;    // the bars end at x2 - frameWidth - inset
  int colour;   // as the framebuffer holds it
};
constexpr BarLayout kDemoBars = {29, 18, 15}, kEditorBars = {48, 4, 10};

// The inside of the bar of line `i` (from 0) of a viewer whose corner is (left, top).
struct Box {
  int x1, y1, x2, y2;
};
Box LineBar(int left, int top, int i, const BarLayout& bars) {
  const int tx = left + kFrame + 11, y = top + kFrame + bars.textTop + kLineStep * i;
  return {tx - 7, y - 3, left + 500 - kFrame - bars.inset - 1, y + kLineStep - 5};
}

// What the viewer showed each time it waited for input.
struct Sight {
  std::string title;  // of the top window
  std::vector<std::string> captions;
  std::string topLine;
  int column = 0;
  std::int32_t windowStart = 0, bufLen = 0, topPos = 0;
  int left = 0, top = 0;  // the viewer's corner
  int windowX = 0, windowY = 0;
  // Per line's bar, when measured: pixels of colour 0, and pixels of neither colour 0
  // nor the bar's colour.
  std::vector<int> ink, stray;
};

class WatchingDesktop : public korvant_test::TestDesktop {
 public:
  void Pump() override {
    Sight sight;
    sight.column = viewer.column;
    sight.windowStart = viewer.windowStart;
    sight.bufLen = viewer.bufLen;
    sight.topPos = viewer.topPos;
    sight.left = viewer.left;
    sight.top = viewer.top;
    if (const korvant::Window* w = korvant::TopWindow()) {
      sight.title = w->title;
      sight.windowX = w->x1;
      sight.windowY = w->y1;
      for (const korvant::Caption& c : w->captions) sight.captions.push_back(c.text);
    }
    sight.topLine = viewer.lines[0];
    if (bars) {
      for (int i = 0; i < static_cast<int>(ViewerState::kLineCount); ++i) {
        const Box b = LineBar(viewer.left, viewer.top, i, *bars);
        const int ink = korvant_test::CountColour(b.x1, b.y1, b.x2, b.y2, 0);
        const int paper = korvant_test::CountColour(b.x1, b.y1, b.x2, b.y2, bars->colour);
        sight.ink.push_back(ink);
        sight.stray.push_back((b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1) - ink - paper);
      }
    }
    sights.push_back(std::move(sight));
    TestDesktop::Pump();
  }
  std::vector<Sight> sights;
  const BarLayout* bars = nullptr;  // measure the bars of this layout
};

// A script line pressing `key` `count` times, one key at a time.
std::string Keys(std::string_view key, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += "wait 20\nkey " + std::string(key) + "\n";
  return script;
}

// A click on the close box of a viewer window whose corner is (left, top), once a
// button's press delay is over.
std::string CloseAt(int left, int top, int type = 5) {
  korvant::Window w{};
  w.x1 = static_cast<std::int16_t>(left), w.y1 = static_cast<std::int16_t>(top);
  w.x2 = static_cast<std::int16_t>(left + 500), w.y2 = static_cast<std::int16_t>(top + 350);
  w.type = static_cast<std::uint16_t>(type);
  w.style = static_cast<std::uint16_t>(settings.windowStyle);
  w.titled = true;
  const korvant::Rect box = korvant::CloseBoxRect(w);
  return "wait 300\nclick " + std::to_string((box.x1 + box.x2) / 2) + " " +
         std::to_string((box.y1 + box.y2) / 2) + "\n";
}

class TextViewer : public ::testing::Test {
 protected:
  // Starts the PC with `script` and drive D: on the test folder.
  WatchingDesktop& Start(std::string_view script) {
    platform::PcConfig config;
    config.drives['D'] = folder_.path().string();
    korvant_test::StartMachine(script, std::move(config));
    platform::ChangeDirectory("D:\\");
    settings.zoomOpen = false;
    desk_ = std::make_unique<WatchingDesktop>();
    desk_->Init();
    return *desk_;
  }

  // Shows `text` as D:\VIEW.TXT with `keys`, then closes the viewer by its close box.
  WatchingDesktop& View(std::string_view text, std::string_view keys,
                        const BarLayout* bars = nullptr) {
    folder_.Write("view.txt", text);
    WatchingDesktop& desk = Start("wait 500\n" + std::string(keys) + CloseAt(kLeft, kTop));
    desk.bars = bars;
    korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\VIEW.TXT", desk);
    return desk;
  }

  korvant_test::TempFolder folder_;
  std::unique_ptr<WatchingDesktop> desk_;
};

TEST(CutLines, CutsAtLineFeedsAndKeepsTheRestOfTheBuffer) {
  const std::string longLine(300, 'x');
  struct Case {
    std::string bytes;
    std::int32_t topPos;
  } cases[] = {
      {"", 0},
      {"one\r\ntwo\nthree", 0},
      {"no line feed at all", 0},
      {"\n\n\r\n\nafter blank lines\n", 0},
      {"skipped\nfrom here\nand on\n", 8},
      {longLine + "\nnext\n", 0},
      {"tab\there\x01\x1A\xFF\n~hot~\n", 0},
      {NumberedFile(30, {12, 17}), 0},
  };
  for (const Case& c : cases) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    const auto lines = korvant::CutLines(bytes, c.topPos);
    std::vector<std::string> expected = LinesOf(std::string_view(c.bytes).substr(c.topPos));
    expected.resize(ViewerState::kLineCount);
    EXPECT_EQ(std::vector(lines.begin(), lines.end()), expected) << "bytes: " << c.bytes;
  }
}

TEST(CutLines, ALineLongerThanTheLimitIsCutAndItsRestNotShown) {
  const std::string text = std::string(255, 'a') + std::string(45, 'b') + "\nsecond\n";
  const auto lines = korvant::CutLines(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0);
  EXPECT_EQ(lines[0], std::string(255, 'a'));
  EXPECT_EQ(lines[1], "second");
}

TEST_F(TextViewer, AMissingFileGetsTheBoxAndNoViewer) {
  WatchingDesktop& desk = Start("wait 500\nkey o\n");
  korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\NOTHERE.TXT", desk);
  ASSERT_FALSE(desk.sights.empty());
  for (const Sight& s : desk.sights) {
    EXPECT_EQ(s.title, "Missing filename");
    EXPECT_EQ(s.captions, (std::vector<std::string>{"Cannot read", "D:\\NOTHERE.TXT",
                                                    "because this file don't exist"}));
  }
  EXPECT_FALSE(korvant::WindowOpen());
  EXPECT_EQ(korvant::heap.heldBytes, 0);
}

// Every file shows and scrolls line by line and page by page as its lines say: the
// top moves until 20 line feeds follow it, never above the first line, and across
// the 64000-byte windows no line is lost or repeated.
TEST_F(TextViewer, ScrollingShowsEveryLineOnceInOrder) {
  std::string binary;
  for (int i = 0; i < 3 * kBlock + 5000; ++i) binary += static_cast<char>(i % 256);
  struct Case {
    std::string name;
    std::string text;
    std::vector<std::string> keys;
  } cases[] = {
      {"empty", "", {"Down", "PgDn", "Up", "PgUp"}},
      {"no line feed", std::string(300, 'x'), {"Down", "PgDn", "Up"}},
      {"fewer than 21 lines", NumberedFile(7, {20, 31}), {"Down", "PgDn", "Down", "Up", "PgUp"}},
      {"100 lines by pages",
       NumberedFile(100, {40}),
       {"PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgUp", "PgUp", "PgUp", "PgUp", "PgUp"}},
      {"binary, several windows", binary, {}},
      {"several windows line by line", NumberedFile(700, {300, 333, 41, 129}), {}},
      {"several windows of short lines by pages", NumberedFile(12000, {12, 17, 23}), {}},
  };
  cases[4].keys.assign(40, "PgDn");
  cases[4].keys.resize(80, "PgUp");
  cases[5].keys.assign(690, "Down");
  cases[5].keys.resize(1380, "Up");
  cases[6].keys.assign(575, "PgDn");
  cases[6].keys.resize(1150, "PgUp");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    for (const std::string& key : c.keys) script += Keys(key, 1);
    const WatchingDesktop& desk = View(c.text, script);
    ASSERT_EQ(desk.sights.size(), c.keys.size() + 1);

    const std::vector<std::string> lines = LinesOf(c.text);
    const int feeds = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n'));
    const int lastTop = std::max(feeds - 20, 0);  // the last top line, from 0
    auto shown = [&](int n) { return n < static_cast<int>(lines.size()) ? lines[n] : ""; };
    const std::vector<std::int32_t> starts = LineStarts(c.text);
    int top = 0;
    std::int32_t furthest = 0;
    for (std::size_t i = 0; i < desk.sights.size(); ++i) {
      const Sight& now = desk.sights[i];
      if (i > 0) {
        const std::string& key = c.keys[i - 1];
        const int step = key == "Down" ? 1 : key == "PgDn" ? 21 : key == "Up" ? -1 : -21;
        top = std::clamp(top + step, 0, std::max(top, lastTop));
        // Going down the window is loaded from the new top line, going up it starts
        // 64000 bytes before the window it follows.
        const Sight& before = desk.sights[i - 1];
        if (now.windowStart > before.windowStart && step == 1) {
          EXPECT_EQ(now.topPos, 0) << "after key " << i;
        }
        if (now.windowStart < before.windowStart && step == -1) {
          EXPECT_EQ(now.windowStart, std::max(before.windowStart - kBlock, 0)) << "after key " << i;
        }
      }
      ASSERT_EQ(now.topLine, shown(top)) << "after key " << i;
      ASSERT_EQ(now.windowStart + now.topPos, starts[static_cast<std::size_t>(top)])
          << "after key " << i;
      furthest = std::max(furthest, now.windowStart);
    }
    EXPECT_EQ(furthest > 0, c.text.size() > static_cast<std::size_t>(kBlock));
    EXPECT_FALSE(korvant::WindowOpen());
  }
}

TEST_F(TextViewer, AtTheEndTheLastPageKeepsTwentyLineFeedsBelowItsTop) {
  const std::string text = NumberedFile(100, {40});
  View(text, Keys("PgDn", 8));
  const std::vector<std::string> lines = LinesOf(text);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(viewer.lines[i], lines[80 + i]);
  EXPECT_EQ(viewer.lines[20], "") << "nothing after the last line feed";
}

TEST_F(TextViewer, AFileOfExactlyOneWindowIsLoadedWholeAndReloadedAtItsEnd) {
  constexpr int kLines = kBlock / 64;
  const std::string text = NumberedFile(kLines, {64});
  ASSERT_EQ(text.size(), static_cast<std::size_t>(kBlock));
  const WatchingDesktop& desk = View(text, Keys("PgDn", kLines / 21 + 2));
  const std::vector<std::string> lines = LinesOf(text);
  EXPECT_EQ(desk.sights.front().windowStart, 0);
  EXPECT_EQ(desk.sights.front().bufLen, kBlock);
  EXPECT_EQ(desk.sights.front().topLine, lines[0]);

  // Inside the full window the top moves while 20 line feeds follow the next line;
  // one line further the window is reloaded from that line and holds what remains
  // of the file, 19 lines.
  const int newTop = kLines - 19;  // from 0
  EXPECT_EQ(viewer.windowStart, newTop * 64);
  EXPECT_EQ(viewer.bufLen, kBlock - newTop * 64);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(viewer.lines[i], lines[newTop + i]);
  EXPECT_EQ(viewer.lines[19], "");
}

TEST_F(TextViewer, TheColumnStaysWithinOneToTwoHundredAndShowsSeventyNineCharacters) {
  // Line 1 has ink only in its first character, line 2 only in its 80th.
  const std::string first = "X" + std::string(299, ' ');
  const std::string second = std::string(79, ' ') + "X" + std::string(20, ' ');
  const std::string text = first + "\n" + second + "\nshort\n";
  std::vector<std::string> keys(1, "Left");
  keys.resize(206, "Right");
  keys.resize(209, "Left");
  std::string script;
  for (const std::string& key : keys) script += Keys(key, 1);
  const WatchingDesktop& desk = View(text, script, &kDemoBars);
  ASSERT_EQ(desk.sights.size(), keys.size() + 1);
  int column = 1;
  for (std::size_t i = 0; i < desk.sights.size(); ++i) {
    const Sight& s = desk.sights[i];
    if (i > 0) column = std::clamp(column + (keys[i - 1] == "Right" ? 1 : -1), 1, 200);
    EXPECT_EQ(s.column, column) << "after key " << i;
    EXPECT_EQ(s.ink[0] > 0, column == 1) << "after key " << i;
    EXPECT_EQ(s.ink[1] > 0, column >= 2 && column <= 80) << "after key " << i;
  }
  EXPECT_EQ(viewer.lines[0], first.substr(0, 255)) << "cut at 255 characters";
  EXPECT_EQ(viewer.lines[2], "short") << "the rest of the long line is not shown";
}

TEST_F(TextViewer, TheLinesAreDrawnOnTheirBarsAndAgainAfterADrag) {
  folder_.Write("view.txt", NumberedFile(5, {30}));
  const int dx = 60, dy = 40;
  // A slow drag on the title bar, so that the window lands close to the target and
  // the close click finds its box there.
  const int grabX = kLeft + 200, grabY = kTop + kFrame + 8;
  WatchingDesktop& desk =
      Start("wait 500\ndrag " + std::to_string(grabX) + " " + std::to_string(grabY) + " " +
            std::to_string(grabX + dx) + " " + std::to_string(grabY + dy) + " 60\n" +
            CloseAt(kLeft + dx, kTop + dy));
  desk.bars = &kDemoBars;
  korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\VIEW.TXT", desk);
  ASSERT_EQ(desk.sights.size(), 2u);
  const Sight& before = desk.sights[0];
  const Sight& after = desk.sights[1];
  EXPECT_NE(after.windowX, kLeft) << "the window was dragged";
  EXPECT_EQ(after.left, after.windowX);
  EXPECT_EQ(after.top, after.windowY);
  for (std::size_t i = 0; i < ViewerState::kLineCount; ++i) {
    EXPECT_EQ(before.ink[i] > 0, i < 5) << "text only on the file's lines, line " << i;
    EXPECT_EQ(before.stray[i], 0) << "black text on a white bar, line " << i;
    EXPECT_EQ(after.ink[i], before.ink[i]) << "the same text at the new place, line " << i;
    EXPECT_EQ(after.stray[i], 0) << "line " << i;
  }
}

TEST_F(TextViewer, HoldingTheDownArrowScrollsOnEveryPass) {
  const std::string text = NumberedFile(200, {50});
  folder_.Write("view.txt", text);
  // The down arrow: (x2-fw-15, y2-fw-41)-(x2-fw-2, y2-fw-23).
  const int x = kLeft + 500 - kFrame - 8, y = kTop + 350 - kFrame - 32;
  WatchingDesktop& desk = Start("wait 500\nmove " + std::to_string(x) + " " + std::to_string(y) +
                                "\npress left\nwait 200\nrelease left\n" + CloseAt(kLeft, kTop));
  korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\VIEW.TXT", desk);
  const std::vector<std::string> lines = LinesOf(text);
  ASSERT_GT(desk.sights.size(), 5u) << "one press moved several lines";
  for (std::size_t i = 0; i < desk.sights.size(); ++i) {
    EXPECT_EQ(desk.sights[i].topLine, lines[i]) << "one line a pass";
  }
}

TEST_F(TextViewer, TheViewerLeavesItsSettingsAndReleasesWhatItHeld) {
  folder_.Write("view.txt", NumberedFile(3, {10}));
  WatchingDesktop& desk = Start("wait 500\n" + Keys("Down", 1) + CloseAt(kLeft, kTop));
  settings.pressDelay = 40;
  settings.pressTracking = false;
  settings.windowType = 2;
  korvant::ShowTextFile(kLeft, kTop, "Viewer", "D:\\VIEW.TXT", desk);
  EXPECT_EQ(desk.sights.size(), 2u);
  EXPECT_EQ(settings.windowType, 5);
  EXPECT_EQ(settings.pressDelay, 150);
  EXPECT_TRUE(settings.pressTracking);
  EXPECT_TRUE(viewer.buffer.empty());
  EXPECT_EQ(korvant::heap.heldBytes, 0);
  EXPECT_EQ(viewer.viewFile.handle, nullptr) << "the file is closed";
  EXPECT_FALSE(korvant::WindowOpen());
  const auto& shape = platform::ThePc().mouse.Shape();
  EXPECT_TRUE(
      std::equal(shape.screenMask.begin(), shape.screenMask.end(), korvant::hollowArrow.screenMask))
      << "the normal pointer is back";
}

TEST_F(TextViewer, TheEditorsViewerHasAToolbarAndAnAboutBox) {
  const std::string text = NumberedFile(100, {40});
  folder_.Write("view.txt", text);
  WatchingDesktop& desk = Start("wait 500\n" + Keys("P", 1) + Keys("PgDn", 1) + Keys("a", 1) +
                                Keys("Enter", 1) + CloseAt(kLeft, kTop, 1));
  korvant::toolkit.build = korvant::Build::Editor;
  desk.bars = &kEditorBars;
  korvant::ShowTextFile(kLeft, kTop, "Help", "D:\\VIEW.TXT", desk);

  const std::vector<std::string> lines = LinesOf(text);
  ASSERT_EQ(desk.sights.size(), 5u);
  EXPECT_EQ(desk.sights[0].topLine, lines[0]);
  EXPECT_EQ(desk.sights[1].topLine, lines[1]) << "P: one line down";
  EXPECT_EQ(desk.sights[2].topLine, lines[22]) << "Page Down";
  EXPECT_EQ(desk.sights[3].title, "About");
  EXPECT_EQ(desk.sights[4].title, "Help") << "back in the viewer";
  for (const std::size_t i : {0u, 4u}) {
    for (std::size_t line = 0; line < ViewerState::kLineCount; ++line) {
      EXPECT_GT(desk.sights[i].ink[line], 0) << "sight " << i << ", line " << line;
      EXPECT_EQ(desk.sights[i].stray[line], 0) << "on the toolbar layout's bars, sight " << i;
    }
  }
  EXPECT_EQ(settings.windowType, 1);
}

}  // namespace
