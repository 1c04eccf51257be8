// The editor's recovery copy in the editor itself: what the copy holds and how it reads
// back, the signal that writes it, and the question at start.
#include "animator/screen/recovery.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/editor_screen.h"
#include "platform/dos/recovery_copy.h"
#include "platform/services.h"
#include "tests/support/drawing_points.h"
#include "tests/support/editor_script.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using animator::editor;
using korvant_test::Frame;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The editor after its start, with its recovery folder in a scratch folder.
class EditorRecovery : public ::testing::Test {
 protected:
  // Stands for one run of the editor, and may be called again in a test for the next run.
  // StartRecovery comes last, on the built screen; a question it asks takes its answer from the
  // script before Start returns, so a test can check the outcome at once.
  void Start(const std::string& script) {
    platform::PcConfig config;
    config.recoveryDir = Folder();
    korvant_test::StartMachine("wait 500\n" + script, std::move(config));
    korvant::SelectBuild(korvant::Build::Editor);
    desk_ = std::make_unique<animator::EditorDesktop>();
    desk_->Init();
    animator::BuildScreen(*desk_);
    animator::StartRecovery(*desk_);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) animator::EditorStep(*desk_);
  }
  fs::path Folder() const { return scratch_.path() / "state"; }
  std::vector<std::string> Copies() const { return korvant_test::NamesEnding(Folder(), ".copy"); }
  // The one copy in the folder, read back.
  std::vector<std::uint8_t> TheCopy() const {
    // None and several both give an empty result, so a stray second copy fails the comparison
    // instead of being picked by chance.
    const std::vector<std::string> copies = Copies();
    if (copies.size() != 1) return {};
    return Bytes(korvant_test::ReadFile(Folder() / copies[0]));
  }
  // A drawing of two frames, the second current, under a name.
  void DrawTwoFrames() {
    // The points go straight into the drawing and not through EditorStep, so no copy is written on
    // their account. As a file the drawing takes 30 bytes: a 2-byte signature, two 2-byte frame
    // markers and three points of 8 bytes.
    animator::AddPoint(10, 20, 4, animator::KindLine, *desk_);
    animator::AddPoint(30, 40, 4, animator::KindEnd, *desk_);
    animator::NewFrame(*desk_);
    animator::AddPoint(50, 60, 9, animator::KindFill, *desk_);
    editor.fileName = "D:\\MY PICS\\WALK.2DE";
  }

  korvant_test::TempFolder scratch_;
  std::unique_ptr<animator::EditorDesktop> desk_;
};

// The copy made now, and the drawing file's bytes of the same drawing.
struct CopyAndDrawing {
  std::vector<std::uint8_t> copy, drawing;
};
CopyAndDrawing Made() {
  CopyAndDrawing made;
  // RecoveryBytes returns false while the copy is unfinished, so it is called with the same vector
  // until it returns true.
  while (!animator::RecoveryBytes(made.copy)) {
  }
  animator::AppendDrawingBytes(made.drawing);
  return made;
}

TEST_F(EditorRecovery, TheCopyReadsBackAsTheDrawingItsFrameAndItsName) {
  Start("");
  DrawTwoFrames();
  const CopyAndDrawing made = Made();
  const animator::RecoveredCopy copy = animator::ReadRecoveryCopy(made.copy);
  EXPECT_FALSE(copy.damaged);
  EXPECT_EQ(copy.frame, 2);
  EXPECT_EQ(copy.frames, 2);
  EXPECT_EQ(copy.name, "D:\\MY PICS\\WALK.2DE");
  EXPECT_EQ(std::vector<std::uint8_t>(copy.drawing.begin(), copy.drawing.end()), made.drawing);
  EXPECT_EQ(Copies(), std::vector<std::string>{}) << "nothing changed yet through the editor";
}

TEST_F(EditorRecovery, ADamagedCopyIsToldAndLoadsWhatItCan) {
  Start("");
  DrawTwoFrames();
  const CopyAndDrawing made = Made();
  const std::string copy(made.copy.begin(), made.copy.end());
  const std::string drawing(made.drawing.begin(), made.drawing.end());
  // The copy is a header followed by the drawing file's bytes, so cutting the drawing's length off
  // the end leaves the header.
  const std::string header = copy.substr(0, copy.size() - drawing.size());
  // A well-formed header with an empty name, whose frame number 9 is past the drawing's two
  // frames.
  const std::string header9 = std::string(animator::kRecoveryMagic) + "frame 9\nname 0 \n";
  // With a drawing of 30 bytes, the cut copy keeps 27 and the padded one has 31. The long name
  // case drops the header's last three characters, "DE" and the line end, and puts the line end
  // back, so the stated length runs past the line; the header is then refused and the whole input
  // counts as the drawing.
  struct Case {
    const char* name;
    std::string bytes;
    bool damaged;
    int frames, frame;
    std::size_t drawingBytes;  // where the drawing starts, from the end
  } cases[] = {
      {"whole", copy, false, 2, 2, drawing.size()},
      {"cut inside a record", copy.substr(0, copy.size() - 3), true, 2, 2, drawing.size() - 3},
      {"an odd byte after it", copy + "x", true, 2, 2, drawing.size() + 1},
      {"no header: all of it a drawing", drawing, true, 2, 1, drawing.size()},
      {"a name longer than its line", header.substr(0, header.size() - 3) + "\n" + drawing, true, 1,
       1, header.size() - 2 + drawing.size()},
      {"a frame past the last", header9 + drawing, true, 2, 2, drawing.size()},
      {"a point before the first frame", header + drawing.substr(0, 2) + drawing.substr(4), true, 1,
       1, drawing.size() - 2},
      {"not a drawing", header + "text", true, 1, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
    const animator::RecoveredCopy read = animator::ReadRecoveryCopy(bytes);
    EXPECT_EQ(read.damaged, c.damaged);
    EXPECT_EQ(read.frames, c.frames);
    // The frame is kept within the frames that load: 9 of 2 becomes 2, and the header's 2 becomes
    // 1 when the missing marker leaves one frame.
    EXPECT_EQ(read.frame, c.frame);
    EXPECT_EQ(read.drawing.size(), c.drawingBytes);
  }
}

// A change less than a second after the copy was written is not in it yet; SIGTERM
// writes it, then ends the program.
TEST_F(EditorRecovery, SigtermWritesTheChangeMadeJustBeforeIt) {
  Start(std::string(korvant_test::kRectangle) + "drag 300 100 400 200 10\nwait 300\n");
  Steps(3);  // the Tools menu, the first rectangle and the second
  // Each rectangle adds five points, so 10 shows that both are in before the signal comes.
  ASSERT_EQ(editor.currentFrame->pointCount, 10);
  // The signal does not end the process on the spot: raise returns, and the next platform call
  // throws HaltRequest, here with 128 + 15 = 143. Should nothing be thrown, status stays 0 and the
  // check fails.
  std::raise(SIGTERM);
  int status = 0;
  try {
    platform::KeyPressed();
  } catch (const platform::HaltRequest& halt) {
    status = halt.code;
  }
  EXPECT_EQ(status, 128 + SIGTERM);
  const std::vector<std::uint8_t> bytes = TheCopy();
  const animator::RecoveredCopy copy = animator::ReadRecoveryCopy(bytes);
  EXPECT_FALSE(copy.damaged);
  std::vector<std::uint8_t> drawing;
  animator::AppendDrawingBytes(drawing);
  EXPECT_EQ(std::vector<std::uint8_t>(copy.drawing.begin(), copy.drawing.end()), drawing);
}

TEST_F(EditorRecovery, YesLoadsALeftCopyWithItsNameAndFrameNoKeepsItAside) {
  struct Case {
    const char* name;
    const char* answer;
    bool taken;
  } cases[] = {{"yes", "key y\n", true}, {"no", "key n\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    Start("");
    DrawTwoFrames();
    const CopyAndDrawing made = Made();
    // Taken now, because the second Start replaces the drawing these pointers lead to.
    const std::vector<Frame> frames = {korvant_test::PointsOf(editor.firstFrame),
                                       korvant_test::PointsOf(editor.firstFrame->next)};
    // Clears away whatever the first run left, so that the copy written below is the only one the
    // next start can find.
    fs::remove_all(Folder());
    // Left by an editor that is gone: no lock holds it.
    const std::string left = "state/editor-1-1-1.copy";
    scratch_.Write(left, std::string(made.copy.begin(), made.copy.end()));
    Start(std::string("wait 800\n") + c.answer + "wait 500\n");
    EXPECT_FALSE(fs::exists(scratch_.path() / left));
    if (c.taken) {
      EXPECT_EQ(editor.frameCount, 2);
      EXPECT_EQ(editor.currentFrameIndex, 2);
      EXPECT_EQ(editor.fileName, "D:\\MY PICS\\WALK.2DE");
      EXPECT_EQ(korvant_test::PointsOf(editor.firstFrame), frames[0]);
      EXPECT_EQ(korvant_test::CurrentPoints(), frames[1]);
      EXPECT_EQ(TheCopy(), made.copy) << "the copy is this run's now";
      EXPECT_FALSE(fs::exists(Folder() / platform::kOldRecoveryName));
    } else {
      EXPECT_EQ(editor.frameCount, 1);
      EXPECT_EQ(editor.currentFrame->pointCount, 0);
      EXPECT_EQ(editor.fileName, "");
      EXPECT_EQ(Copies(), std::vector<std::string>{});
      // Only the drawing is kept, without the header, so the file set aside is an ordinary drawing
      // file.
      EXPECT_EQ(Bytes(korvant_test::ReadFile(Folder() / platform::kOldRecoveryName)), made.drawing);
    }
  }
}

}  // namespace
