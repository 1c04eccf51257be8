// The demo program end to end: scripted keys and clicks, its screen and its exit log.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/video/text_font.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::Outcome;

constexpr char kFirstLog[] =
    "Low Level formatting TRUE\n"
    "Prompt FALSE\n"
    "Format boot TRUE\n"
    "Unconditional TRUE\n"
    "Format all TRUE\n"
    "Put system FALSE\n";
constexpr char kRule[] = "===============================\n";

// Close boxes of the windows the commands open (window type 5).
constexpr char kCloseFileWindow[] = "click 55 54\n";
constexpr char kClosePalette[] = "click 135 124\n";
constexpr char kCloseViewer[] = "click 65 84\n";

class Demo : public korvant_test::HeadlessRun {
 protected:
  // Runs the demo headless on `script` in `cwd` (the scratch folder when empty).
  Outcome Run(const std::string& script, fs::path program = Bin("demo"), const fs::path& cwd = {}) {
    return RunHeadless(program, script, "", cwd);
  }
  static std::string Log(const std::string& boxes, const std::string& logFile,
                         const std::string& trackers) {
    return boxes + "Log file: " + logFile + "\nReturned: 0\n" + kRule + kRule + trackers;
  }
};

constexpr char kFirstTrackers[] = "Tracker 1 : 3\nTracker 2 : 220\nTracker 3 : 1232\n";

// Without a mouse the demo asks on the text screen: the dump shows the 640 x 400 text
// screen with the question, a "y" typed answers it, and standard output is as before.
TEST_F(Demo, WithoutAMouseTheQuestionIsOnTheTextScreenAndAKeyAnswersIt) {
  const Outcome run = RunHeadless(
      Bin("demo"), "wait 100\ndump prompt\nkey y\nwait 1500\ndump started\nkey q\n", "--no-mouse");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Initializing KORVANT ... \n\nMouse driver not found ! This program "
                          "special requires it !\r\nDo you wish to continue (Y/n)? Yes\n",
                          0),
            0u)
      << run.out;
  const std::string dump = korvant_test::ReadFile(scratch_.path() / "prompt.pgm");
  ASSERT_EQ(dump.rfind("P5\n640 400\n255\n", 0), 0u) << "a text-mode dump is 640 x 400";
  const std::string pixels = dump.substr(dump.size() - 640 * 400);
  // Row 3 of the text screen holds the question; its "D" lights the glyph's pixels.
  const platform::TextGlyph& d = platform::kTextFont8x16['D'];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (d[y] >> (7 - x)) & 1;
      EXPECT_EQ(pixels[static_cast<std::size_t>(48 + y) * 640 + x], lit ? 7 : 0)
          << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(korvant_test::ReadDump(scratch_.path() / "started.pgm").size(), 640u * 480u)
      << "the answer let the demo go on to its screen";
}

TEST_F(Demo, QuittingAtOncePrintsTheWholeLog) {
  const Outcome run = Run("wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            std::string("Initializing KORVANT ... \n\n") + Log(kFirstLog, "", kFirstTrackers));
}

TEST_F(Demo, HotLettersFlipTheFileWindowsBoxes) {
  const Outcome run = Run(std::string("wait 300\nkey f\nwait 300\nkey l\nwait 100\nkey b\n"
                                      "wait 100\n") +
                          kCloseFileWindow + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Low Level formatting FALSE\nPrompt TRUE\nFormat boot TRUE\n"),
            std::string::npos)
      << run.out;
}

TEST_F(Demo, CancellingTheFileDialogLogsNoFile) {
  const Outcome run = Run(std::string("wait 300\nkey f\nwait 300\nkey e\nwait 500\nkey Esc\n"
                                      "wait 300\n") +
                          kCloseFileWindow + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Log file: \n"), std::string::npos) << run.out;
}

TEST_F(Demo, AChosenFileIsShownAndLogged) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  scratch_.Write("note.txt", text);
  // The list starts with the parent folder, then the file.
  const Outcome run = Run(std::string("wait 300\nkey f\nwait 300\nkey e\nwait 500\nkey Down\n"
                                      "wait 300\nkey Enter\nwait 800\ndump viewer\n") +
                          kCloseViewer + "wait 300\n" + kCloseFileWindow + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string dosPath = "C:" + (scratch_.path() / "note.txt").string();
  for (char& c : dosPath) c = c == '/' ? '\\' : c;
  EXPECT_NE(run.out.find("Log file: " + dosPath + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(Dumped("viewer", 300, 300), 15) << "the viewer's white page";
}

// The viewer's small font shows a full stop as a dot, not as a short dash: a file of
// ".", "-", ":" and ";" lines, as the viewer shows it.
TEST_F(Demo, TheViewerShowsADotAsADot) {
  scratch_.Write("note.txt", ".\n-\n:\n;\n");
  const Outcome run = Run(std::string("wait 300\nkey f\nwait 300\nkey e\nwait 500\nkey Down\n"
                                      "wait 300\nkey Enter\nwait 800\ndump viewer\n") +
                          kCloseViewer + "wait 300\n" + kCloseFileWindow + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> dump = korvant_test::ReadDump(scratch_.path() / "viewer.pgm");
  ASSERT_FALSE(dump.empty());
  // The black pixels of the page's first lines, by row.
  std::map<int, std::vector<int>> rows;
  for (int y = 95; y < 160; ++y) {
    for (int x = 56; x < 300; ++x) {
      if (dump[static_cast<std::size_t>(y) * 640 + x] == 0) rows[y].push_back(x);
    }
  }
  // Rows one apart belong to one mark: ".", "-", the two dots of ":", the dot and the
  // tail of ";".
  std::vector<std::vector<std::vector<int>>> marks;
  int last = -10;
  for (const auto& [y, xs] : rows) {
    if (y > last + 1) marks.emplace_back();
    marks.back().push_back(xs);
    last = y;
  }
  ASSERT_EQ(marks.size(), 6u);
  for (const std::size_t dot : {0, 2, 3, 4}) {
    EXPECT_EQ(marks[dot], (std::vector<std::vector<int>>{{marks[dot][0][0]}})) << "mark " << dot;
  }
  ASSERT_EQ(marks[1].size(), 1u) << "the dash is one row";
  EXPECT_GE(marks[1][0].size(), 3u) << "the dash";
  EXPECT_GE(marks[5].size(), 3u) << "the tail of ';' reaches down";
}

TEST_F(Demo, EscStopsTheProgressBarsAtOnce) {
  const Outcome run = Run(std::string("wait 300\nkey f\nwait 300\nkey p\nwait 200\nkey Esc\n"
                                      "wait 300\ndump closed\n") +
                          kCloseFileWindow + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Dumped("closed", 400, 300), 0) << "the progress window is gone";
}

TEST_F(Demo, ThePaletteTrackersStartWhereTheyWereLeft) {
  const Outcome run =
      Run(std::string("wait 300\nkey p\nwait 300\nmove 209 252\npress left\n"
                      "wait 50\nmove 260 252\nwait 50\nrelease left\nwait 300\n") +
          kClosePalette + "wait 300\nkey p\nwait 300\n" + kClosePalette + "wait 300\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Tracker 2 : 500\n"), std::string::npos) << run.out;
}

TEST_F(Demo, HelpNeverFires) {
  const Outcome run = Run("wait 300\nclick 600 10\nwait 300\ndump after\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Dumped("after", 300, 240), 0) << "no window opened";
}

TEST_F(Demo, AMissingReadmeGivesTheMissingFilenameBox) {
  // A copy of the program far from its data directory, in a folder without the readme.
  fs::create_directories(scratch_.path() / "bin");
  const fs::path program = scratch_.path() / "bin" / "demo";
  fs::copy_file(Bin("demo"), program);
  const Outcome run = Run("wait 300\nkey r\nwait 500\ndump box\nkey o\nwait 300\nkey q\n", program);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Dumped("box", 239, 262), 14) << "the message box's face, not the viewer's page";
}

}  // namespace
