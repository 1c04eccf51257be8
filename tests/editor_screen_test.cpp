/*
 * Drives the editor through keyboard and mouse scripts and checks the drawing, the windows and the
 * pixels it leaves. Start builds a fresh machine with the script queued, then the desktop and its
 * screen; a test next arranges points, tool or folder and calls Steps, which runs EditorStep on
 * that input. One step carries a command through its menu and dialog to the end, so the number of
 * steps has to match the commands in the script. Editor, screen, window and toolkit state are
 * global, so a test changes them after Start.
 */
#include "animator/screen/editor_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/render/render.h"
#include "animator/tools/drawing_tools.h"
#include "animator/tools/optimize.h"
#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "tests/support/drawing_points.h"
#include "tests/support/editor_script.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/text_viewer.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/sound_player.h"
#include "toolkit/support/heap.h"

namespace {

using animator::editor;
using animator::screen;
using korvant_test::PixelAt;

using korvant_test::Frame;
using korvant_test::Point;
using korvant_test::PointsOf;

// googletest requires these names to be unique within a suite and made of letters, digits and
// underscores, so the name field of a case has to follow that.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The editor's own screen counts as one window, so 1 after a step means that its menus and dialogs
// have closed.
std::size_t OpenWindows() {
  return korvant::windowState.stack.size();
}

// The editor's screen built on a fresh PC, driven one EditorStep at a time.
class EditorScreen : public ::testing::Test {
 protected:
  // The script's input is held back by half a second. The build is selected before the desktop is
  // made and set up. When a test calls Start again, the new desktop is constructed first, then the
  // assignment destroys the old one, and only then does Init run.
  void Start(const std::string& script, platform::PcConfig config = {}) {
    korvant_test::StartMachine("wait 500\n" + script, std::move(config));
    korvant::SelectBuild(korvant::Build::Editor);
    desk_ = std::make_unique<animator::EditorDesktop>();
    desk_->Init();
    animator::BuildScreen(*desk_);
  }
  // Runs n steps; answers whether the editor goes on afterwards.
  bool Steps(int n) {
    bool goesOn = true;
    for (int i = 0; i < n && goesOn; ++i) goesOn = animator::EditorStep(*desk_);
    return goesOn;
  }
  // Points lie 10 apart on row 200 from x = 100 in colour 15: three of them reach x = 120, and the
  // pixel (105, 200) that tests look at is on the first segment.
  void AddPoints(int count) {
    for (int i = 0; i < count; ++i) {
      animator::AddPoint(static_cast<std::int16_t>(100 + 10 * i), 200, 15, animator::KindLine,
                         *desk_);
    }
  }
  std::unique_ptr<animator::EditorDesktop> desk_;
};

// A second editor in the same process, after a first one that drew, chose tools and
// played, starts as the first did: the same state, the same heap.
TEST(EditorReset, AFreshEditorKeepsNothingOfTheOneBefore) {
  const auto startEditor = [] {
    animator::StartHeadlessEditor({});
    auto desk = std::make_unique<animator::EditorDesktop>();
    desk->Init();
    animator::BuildScreen(*desk);
    return desk;
  };
  auto desk = startEditor();
  const std::int64_t heldAtStart = korvant::heap.heldBytes;
  const int renderDriver = screen.renderDriver;
  for (int i = 0; i < 3; ++i) animator::NewFrame(*desk);
  animator::AddPoint(10, 40, 3, animator::KindLine, *desk);
  screen.currentTool = animator::kLineTool;
  screen.soundFileName = "tune.rpd";
  animator::drawingTools.drawRadius = true;
  animator::optimizeRun.deleted = 5;
  animator::render.imageCount = 2;
  // Destroyed here because the assignment below would keep it alive until the second editor was
  // built, and the heap comparison needs its memory given back first.
  desk.reset();

  desk = startEditor();
  EXPECT_EQ(korvant::heap.heldBytes, heldAtStart);
  EXPECT_EQ(editor.frameCount, 1);
  EXPECT_EQ(editor.currentFrame->first, nullptr);
  EXPECT_EQ(screen.currentTool, 0);
  EXPECT_EQ(screen.soundFileName, "");
  EXPECT_EQ(screen.renderDriver, renderDriver);
  EXPECT_FALSE(animator::drawingTools.drawRadius);
  EXPECT_EQ(animator::optimizeRun.deleted, 0);
  EXPECT_EQ(animator::render.imageCount, 0);
  EXPECT_EQ(korvant::toolkit.build, korvant::Build::Editor);
}

TEST_F(EditorScreen, StartScreenHasSwatchesPanelsAndCounter) {
  Start("");
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(PixelAt(20 * c + 20, 455), c) << "swatch " << c;
    EXPECT_EQ(PixelAt(20 * c + 20, 452), c) << "swatch " << c;
  }
  EXPECT_EQ(PixelAt(8, 450), 12) << "raised left panel";
  EXPECT_EQ(PixelAt(332, 479), 11);
  EXPECT_EQ(PixelAt(334, 450), 12) << "raised right panel";
  EXPECT_EQ(PixelAt(634, 479), 11);
  EXPECT_EQ(PixelAt(200, 451), 14);
  EXPECT_EQ(PixelAt(507, 452), 11) << "sunken counter";
  EXPECT_EQ(PixelAt(555, 477), 12);
  EXPECT_EQ(PixelAt(510, 470), 5);
  // Counts pixels in colour 10 instead of comparing a glyph, so the check does not depend on the
  // digit's shape.
  EXPECT_GT(korvant_test::CountColour(520, 455, 545, 474, 10), 0) << "the frame number";
  EXPECT_EQ(PixelAt(300, 200), 0) << "the drawing area is clear";
  EXPECT_EQ(OpenWindows(), 1u);
  EXPECT_EQ(korvant::windowState.stack[0]->buttons.size(), 35u);
  EXPECT_EQ(editor.currentFrameIndex, 1);
  EXPECT_EQ(screen.currentTool, 0);
}

// One command given to a drawing of so many frames with frame start current, and the frame index,
// frame count and point count it must leave.
struct FrameCase {
  const char* name;
  int frames, start;
  bool copyFrames;
  const char* script;
  int index, count;
  int points;  // of the current frame afterwards
};

// Frame k starts with k points, so each frame is known by its count.
const FrameCase kFrameCases[] = {
    {"PreviousOnFirstStays", 3, 1, true, "key <\n", 1, 3, 1},
    {"Previous", 3, 2, true, "key <\n", 1, 3, 1},
    {"NextOnLastStays", 3, 3, true, "key >\n", 3, 3, 3},
    {"Next", 3, 1, true, "key >\n", 2, 3, 2},
    {"Last", 3, 1, true, "key ^\n", 3, 3, 3},
    {"First", 3, 3, true, "key v\n", 1, 3, 1},
    {"NewCopies", 3, 2, true, "key n\n", 3, 4, 2},
    {"NewEmptyWithoutCopy", 3, 2, false, "key n\n", 3, 4, 0},
    {"DeleteMiddle", 3, 2, true, "click 381 470\n", 2, 2, 3},
    {"DeleteOnlyLeavesEmptyFirst", 1, 1, true, "click 381 470\n", 1, 1, 0},
    {"DeleteToEnd", 3, 2, true, "key l\n", 1, 1, 1},
    {"DeleteAllToEndLeavesEmptyFirst", 3, 1, true, "key l\n", 1, 1, 0},
};

class FrameCommands : public EditorScreen, public ::testing::WithParamInterface<FrameCase> {};

// Point counts tell where a frame went: deleting frame 2 of 3 leaves index 2 with 3 points, the
// old third frame. Deleting to the end from frame 2 removes 2 and 3 and falls back to frame 1, and
// deleting the only frame leaves one empty frame.
TEST_P(FrameCommands, MoveAddAndDeleteFrames) {
  const FrameCase& c = GetParam();
  Start(c.script);
  editor.copyFrames = c.copyFrames;
  for (int k = 1; k <= c.frames; ++k) {
    // NewFrame called directly adds an empty frame even with copyFrames on, or frame 3 would hold
    // more than 3 points here; copying belongs to the n command.
    if (k > 1) animator::NewFrame(*desk_);
    AddPoints(k);
  }
  animator::GoToFrame(static_cast<std::int16_t>(c.start));
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(editor.currentFrameIndex, c.index);
  EXPECT_EQ(editor.frameCount, c.count);
  EXPECT_EQ(static_cast<int>(korvant_test::CurrentPoints().size()), c.points);
  EXPECT_EQ(OpenWindows(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EditorScreen, FrameCommands, ::testing::ValuesIn(kFrameCases),
                         CaseName<FrameCase>);

TEST_F(EditorScreen, NewFrameMovesLaterFramesUp) {
  Start("key n\n");
  for (int k = 1; k <= 3; ++k) {
    if (k > 1) animator::NewFrame(*desk_);
    AddPoints(k);
  }
  // The new frame goes in right after the current one: the copy of frame 2 becomes frame 3, and
  // the old frame 3 with its 3 points becomes frame 4.
  animator::GoToFrame(2);
  const std::vector<Point> source = korvant_test::CurrentPoints();
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(korvant_test::CurrentPoints(), source);
  animator::GoToFrame(4);
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 3u);
}

// The script opens a menu with t or m, then picks an item or leaves; tool is the number that must
// be current afterwards. Leaving the tools menu gives 0 and leaving the modify menu gives 100. A
// press or key inside the menu that fits no item keeps it open, so the r that follows still
// chooses 1.
struct MenuCase {
  const char* name;
  const char* script;
  int tool;
};

const MenuCase kMenuCases[] = {
    {"CircleByKey", "key t\nwait 300\nkey c\n", 2},
    {"FillByKey", "key t\nwait 300\nkey i\n", 6},
    {"ClickOutsideTools", "key t\nwait 300\nclick 400 300\n", 0},
    {"EscOutsideTools", "move 400 300\nkey t\nwait 300\nkey Esc\n", 0},
    {"PressAndKeyInsideToolsIgnored",
     "key t\nwait 300\nclick 86 60\nwait 100\nkey z\nwait 300\nkey r\n", 1},
    {"MoveAreaByKey", "key m\nwait 300\nkey v\n", 104},
    {"MoveAreaByClick", "key m\nwait 300\nclick 300 105\n", 104},
    {"DeleteAreaByClick", "key m\nwait 300\nclick 300 123\n", 105},
    {"InsertPointByKey", "key m\nwait 300\nkey i\n", 103},
    {"ClickOutsideModify", "key m\nwait 300\nclick 400 300\n", 100},
};

class ToolMenus : public EditorScreen, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ToolMenus, ChooseTheCurrentTool) {
  Start(GetParam().script);
  // No case expects 5, so a step that leaves the old tool in place fails.
  screen.currentTool = 5;
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(screen.currentTool, GetParam().tool);
  EXPECT_EQ(OpenWindows(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EditorScreen, ToolMenus, ::testing::ValuesIn(kMenuCases),
                         CaseName<MenuCase>);

TEST_F(EditorScreen, KeyOverDrawingAreaGoesToTheButtons) {
  Start("move 300 200\nwait 50\nkey 5\n");
  // A tool is chosen and the mouse is over the drawing area, yet the key must reach the palette
  // button and not start that tool.
  screen.currentTool = 1;
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(editor.currentColour, 5);
  EXPECT_TRUE(korvant_test::CurrentPoints().empty());
}

TEST_F(EditorScreen, PaletteKeysChooseWithoutRedrawing) {
  const std::pair<const char*, int> cases[] = {{"3", 3}, {"!", 10}, {"&", 15}, {"0", 0}};
  std::string script;
  for (const auto& [key, colour] : cases) script += std::string("key ") + key + "\nwait 100\n";
  Start(script);
  const std::vector<std::uint8_t> before = korvant_test::Screen();
  for (const auto& [key, colour] : cases) {
    ASSERT_TRUE(Steps(1));
    EXPECT_EQ(editor.currentColour, colour) << key;
    EXPECT_EQ(korvant_test::Screen(), before) << key;
  }
}

TEST_F(EditorScreen, PressWithoutToolChangesNothing) {
  // 0 and 100 are what the two menus leave when nothing is picked; with either, a press in the
  // drawing area adds no point and draws nothing.
  for (const int tool : {0, 100}) {
    Start("click 300 200\n");
    AddPoints(3);
    animator::DrawPointsFrom(1, *desk_);
    screen.currentTool = static_cast<std::uint8_t>(tool);
    const std::vector<Point> points = korvant_test::CurrentPoints();
    const std::vector<std::uint8_t> before = korvant_test::Screen();
    ASSERT_TRUE(Steps(1));
    EXPECT_EQ(korvant_test::CurrentPoints(), points) << tool;
    EXPECT_EQ(korvant_test::Screen(), before) << tool;
  }
}

TEST_F(EditorScreen, PrepareForToolLeavesOnlyThePicture) {
  // Rows 0 to 26 and 446 to 479 are cleared either way and the frame's picture stays. The stray
  // pixel tells the two modes apart: it goes when prepareScreen is set and keeps colour 9 when it
  // is not.
  for (const bool prepare : {false, true}) {
    Start("");
    AddPoints(3);
    animator::DrawPointsFrom(1, *desk_);
    korvant::gr::PutPixel(400, 300, 9);  // not part of the frame
    editor.prepareScreen = prepare;
    animator::PrepareForTool(*desk_);
    EXPECT_EQ(korvant_test::CountColour(0, 0, 639, 26, 0), 640 * 27) << prepare;
    EXPECT_EQ(korvant_test::CountColour(0, 446, 639, 479, 0), 640 * 34) << prepare;
    EXPECT_EQ(PixelAt(105, 200), 15) << prepare;
    EXPECT_EQ(PixelAt(400, 300), prepare ? 0 : 9) << prepare;
    EXPECT_EQ(editor.repaintFlags, 0) << prepare;
  }
}

TEST_F(EditorScreen, DeleteAreaThroughTheModifyMenu) {
  // The first step chooses tool 105 from the menu, the second takes the drag. The five points at x
  // = 100 to 140 on row 200 lie inside (50, 100) to (400, 300), so the frame ends up empty.
  Start("key m\nwait 300\nkey l\nwait 300\ndrag 50 100 400 300 10\n");
  AddPoints(5);
  ASSERT_TRUE(Steps(2));
  EXPECT_EQ(screen.currentTool, 105);
  EXPECT_TRUE(korvant_test::CurrentPoints().empty());
  EXPECT_EQ(PixelAt(105, 200), 0);
}

TEST_F(EditorScreen, RectangleToolDrawsIntoTheFrame) {
  Start("key t\nwait 300\nkey r\nwait 300\ndrag 100 100 200 150 10\n");
  ASSERT_TRUE(Steps(2));
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 5u);
  EXPECT_EQ(PixelAt(150, 100), 15);
  EXPECT_EQ(PixelAt(20, 455), 0) << "the palette is drawn again after the tool";
}

TEST_F(EditorScreen, UndoButtonTakesBackTheShape) {
  // Three commands, three steps: choose the line, drag it, undo. The line adds its two ends to the
  // two points already there, and undo takes away only those, from 4 back to 2.
  Start("key t\nwait 300\nkey l\nwait 300\ndrag 100 100 200 150 10\nwait 300\nkey u\n");
  AddPoints(2);
  ASSERT_TRUE(Steps(2));
  ASSERT_EQ(korvant_test::CurrentPoints().size(), 4u);
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 2u);
}

// Opens the exit confirmation from the File menu or by closing the host window.
struct ExitCase {
  const char* name;
  bool fromHost;
  const char* answer;
  bool exits;
};

const ExitCase kExitCases[] = {
    {"MenuEsc", false, "key Esc\n", false},
    {"MenuCloseBox", false, "click 233 213\n", false},
    {"MenuNo", false, "click 360 278\n", false},
    {"MenuYes", false, "key y\n", true},
    {"MenuEnter", false, "key Enter\n", true},
    {"HostEsc", true, "key Esc\n", false},
    {"HostCloseBox", true, "click 233 213\n", false},
    {"HostYes", true, "click 280 278\n", true},
};

class ExitConfirmation : public EditorScreen, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitConfirmation, OnlyYesLeaves) {
  const ExitCase& c = GetParam();
  // A host request needs no menu keys, since quitRequested below raises the same confirmation; the
  // wait lets it open before the answer arrives.
  Start(std::string(c.fromHost ? "" : "key f\nwait 300\nkey x\n") + "wait 300\n" + c.answer);
  AddPoints(2);
  platform::ThePc().quitRequested = c.fromHost;
  EXPECT_EQ(Steps(1), !c.exits);
  // The step must clear the host's request on either answer; left set, it would still be asking
  // for an exit after a No.
  EXPECT_FALSE(platform::ThePc().quitRequested);
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 2u);
  if (!c.exits) {
    EXPECT_EQ(OpenWindows(), 1u);
    EXPECT_EQ(PixelAt(300, 250), 0) << "the confirmation is gone";
  }
}

INSTANTIATE_TEST_SUITE_P(EditorScreen, ExitConfirmation, ::testing::ValuesIn(kExitCases),
                         CaseName<ExitCase>);

TEST_F(EditorScreen, SaveThenOpenBringsTheDrawingBack) {
  korvant_test::TempFolder folder;
  platform::PcConfig config;
  config.drives['D'] = folder.path();
  // The dialog opens at (50, 50) and is given half a second to open and to close.
  Start("key f\nwait 300\nkey s\n" + korvant_test::ChooseName("pic.2de", 50, 50, 500) +
            "key f\nwait 300\nkey n\nwait 300\n" + "key f\nwait 300\nkey o\n" +
            korvant_test::ChooseName("pic.2de", 50, 50, 500),
        std::move(config));
  // Done after Start, which brings up the fresh machine; the dialogs then work in the mapped
  // folder.
  platform::ChangeDirectory("D:\\");
  AddPoints(4);
  animator::NewFrame(*desk_);
  AddPoints(2);
  const std::vector<Point> second = korvant_test::CurrentPoints();
  ASSERT_TRUE(Steps(1));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "PIC.2DE"));
  EXPECT_EQ(OpenWindows(), 1u);
  // This step starts a new drawing, so what the third step brings back can only come from the
  // file.
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(editor.frameCount, 1);
  EXPECT_TRUE(korvant_test::CurrentPoints().empty());
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(OpenWindows(), 1u);
  EXPECT_EQ(editor.frameCount, 2);
  animator::GoToFrame(2);
  EXPECT_EQ(korvant_test::CurrentPoints(), second);
  animator::GoToFrame(1);
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 4u);
}

// Host names DOS cannot show as they are, in the order the Open dialog lists them: a
// pair of emoji, a pair of two-ideograph words, a pair that differs only in case, a
// backslash, a name too long for a full path and accented capitals.
const std::vector<std::string> kHostileNames = {
    "\xF0\x9F\x98\x80.2de",
    "\xF0\x9F\x98\x81.2de",
    "\xE4\xB8\xAD\xE6\x96\x87.2de",
    "\xE6\x97\xA5\xE6\x9C\xAC.2de",
    "A.2DE",
    "a.2de",
    "back\\slash.2de",
    std::string(250, 'l') + ".2de",
    "\xC3\x89T\xC3\x89.2de",
    "\xC3\x9C"
    "bersicht.2de",
};

// What a host folder holds, name -> bytes.
std::map<std::string, std::string> Holding(const std::filesystem::path& folder) {
  // An ordered map makes two holdings compare equal whatever order the host lists its files in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// A drawing of one frame of `points` points on row `row`, as its file holds it.
std::string DrawingBytes(int points, int row) {
  // Two header words, then x, y, colour and kind for each point, so a file takes 4 + 8 * points
  // bytes.
  std::vector<int> words = {animator::kDrawingSignature, animator::kFrameMarker};
  for (int i = 0; i < points; ++i) words.insert(words.end(), {10 * i, row, 15, animator::KindLine});
  std::string bytes;
  // Each word goes out low byte first: 200 becomes C8 00.
  for (const int w : words) bytes += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  return bytes;
}

// Row i holds a drawing of i + 1 points. Open on each row loads that row's drawing,
// and Save on the same row replaces that file and touches no other.
TEST_F(EditorScreen, EveryRowOpensAndSavesItsOwnFile) {
  korvant_test::TempFolder folder;
  // The point count and the y value both identify the file: row 2 holds 3 points with y = 2, so
  // opening the wrong one shows up either way.
  for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
    folder.Write(kHostileNames[i], DrawingBytes(static_cast<int>(i) + 1, static_cast<int>(i)));
  }
  for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
    SCOPED_TRACE(kHostileNames[i]);
    std::string toRow = "wait 800\n";
    // The list opens with its first row selected, so row i takes i presses of Down and row 0 only
    // Enter. This relies on kHostileNames being in the dialog's order.
    for (std::size_t k = 0; k < i; ++k) toRow += "key Down\nwait 250\n";
    toRow += "key Enter\nwait 800\n";
    platform::PcConfig config;
    config.drives['D'] = folder.path();
    Start("key f\nwait 300\nkey o\n" + toRow + "key f\nwait 300\nkey s\n" + toRow,
          std::move(config));
    platform::ChangeDirectory("D:\\");
    ASSERT_TRUE(Steps(1));
    const Frame loaded = korvant_test::CurrentPoints();
    ASSERT_EQ(loaded.size(), i + 1) << editor.fileName;
    EXPECT_EQ(loaded.front().y, static_cast<int>(i));

    // Read between the open and the save, so files that earlier rows have already extended are
    // expected with their extra point.
    std::map<std::string, std::string> expected = Holding(folder.path());
    AddPoints(1);
    ASSERT_TRUE(Steps(1));
    // AddPoints(1) adds (100, 200) in colour 15, which the save appends as 64 00, C8 00, 0F 00 and
    // the kind. The explicit length 6 keeps the zero bytes, the first of which would otherwise end
    // the string.
    expected[kHostileNames[i]] +=
        std::string("\x64\x00\xC8\x00\x0F\x00", 6) + static_cast<char>(animator::KindLine) + '\0';
    EXPECT_EQ(Holding(folder.path()), expected);
  }
}

// A pipe chosen in Open is refused at once and the drawing stays (the alarm bounds a
// wait).
TEST_F(EditorScreen, APipeChosenInOpenKeepsTheDrawing) {
  korvant_test::TempFolder folder;
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // here does.
  ASSERT_EQ(mkfifo((folder.path() / "pipe.2de").c_str(), 0600), 0);
  platform::PcConfig config;
  config.drives['D'] = folder.path();
  Start("key f\nwait 300\nkey o\nwait 800\nkey Enter\nwait 800\n", std::move(config));
  platform::ChangeDirectory("D:\\");
  AddPoints(3);
  const korvant_test::AlarmGuard guard(5);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Steps(1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 3u);
  EXPECT_EQ(OpenWindows(), 1u);
  EXPECT_EQ(platform::IOResult(), 0);
}

TEST_F(EditorScreen, CancelledOpenKeepsTheDrawing) {
  Start("key f\nwait 300\nkey o\nwait 500\nkey Esc\nwait 500\n");
  AddPoints(3);
  ASSERT_TRUE(Steps(1));
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 3u);
  EXPECT_EQ(OpenWindows(), 1u);
}

struct HelpCase {
  const char* item;
  bool romanian;
  const char* file;
};

TEST_F(EditorScreen, HelpItemsShowTheirFileInTheViewer) {
  const HelpCase cases[] = {{"a", false, "e_about.hlp"},
                            {"m", false, "e_menus.hlp"},
                            {"a", true, "r_about.hlp"},
                            {"m", true, "r_menus.hlp"}};
  const std::filesystem::path help = std::filesystem::path(KORVANT_SOURCE_DIR) / "animator/help";
  for (const HelpCase& c : cases) {
    platform::PcConfig config;
    config.drives['D'] = help;
    Start(std::string("key h\nwait 300\nkey ") + c.item + "\nwait 800\nclick 64 33\n",
          std::move(config));
    platform::ChangeDirectory("D:\\");
    screen.romanianHelp = c.romanian;
    ASSERT_TRUE(Steps(1)) << c.file;
    std::ifstream in(help / c.file);
    std::string first;
    std::getline(in, first);
    // The script's click has closed the viewer by now, but its lines still hold the text that was
    // shown.
    EXPECT_EQ(korvant::viewer.lines[0], first) << c.file;
    EXPECT_EQ(OpenWindows(), 1u) << c.file;
  }
}

TEST_F(EditorScreen, ClockAndMemoryCloseWithTheirMenu) {
  // The first window is closed with a click, the second with the o key; both must leave
  // closeEnabled true and the drawing area clear.
  for (const char* script : {"key h\nwait 300\nkey s\nwait 800\nclick 213 133\n",
                             "key h\nwait 300\nkey e\nwait 800\nkey o\n"}) {
    Start(script);
    AddPoints(2);
    ASSERT_TRUE(Steps(1)) << script;
    EXPECT_EQ(OpenWindows(), 1u) << script;
    EXPECT_TRUE(korvant::settings.closeEnabled) << script;
    EXPECT_EQ(PixelAt(300, 200), 0) << script;
  }
}

TEST_F(EditorScreen, SoundButtonFollowsTheSoundCard) {
  for (const bool card : {true, false}) {
    platform::PcConfig config;
    config.sound = card;
    Start("", std::move(config));
    // Button numbers start at 1 and the vector at 0, hence the minus 1.
    EXPECT_EQ(korvant::windowState.stack[0]->buttons[animator::kSoundMenu - 1].Enabled(), card);
  }
}

TEST_F(EditorScreen, SoundStopClearsThePlayingFlag) {
  Start("key o\nwait 300\nkey s\n");
  // Set by hand, so the stop command is tested without a sound having been started.
  korvant::soundPlayer.soundPlaying = true;
  ASSERT_TRUE(Steps(1));
  EXPECT_FALSE(korvant::soundPlayer.soundPlaying);
  EXPECT_EQ(OpenWindows(), 1u);
  EXPECT_EQ(korvant::settings.windowType, 0);
}

TEST_F(EditorScreen, HelpFilesArePlainShortLines) {
  const std::filesystem::path help = std::filesystem::path(KORVANT_SOURCE_DIR) / "animator/help";
  for (const char* name : {"e_about.hlp", "e_menus.hlp", "r_about.hlp", "r_menus.hlp"}) {
    std::ifstream in(help / name);
    int lines = 0;
    // getline drops only the newline, so a tab or a carriage return left in a line fails the
    // character check, as would an accented letter in the Romanian texts. The count starts at 0,
    // hence the + 1 in the messages.
    for (std::string line; std::getline(in, line); ++lines) {
      EXPECT_LE(line.size(), 79u) << name << ":" << lines + 1;
      for (const char ch : line) EXPECT_TRUE(ch >= ' ' && ch <= '~') << name << ":" << lines + 1;
    }
    EXPECT_GE(lines, 60) << name;
    EXPECT_LE(lines, 150) << name;
  }
}

}  // namespace
