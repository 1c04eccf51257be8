// The editor's recovery copy as a user meets it: runs killed at any moment leave a copy
// of a finished change, the next start offers it, saves and clean exits remove it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "animator/model/drawing_files.h"
#include "animator/screen/recovery.h"
#include "platform/dos/recovery_copy.h"
#include "tests/support/editor_boxes.h"
#include "tests/support/editor_script.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::kEditorExit, korvant_test::kRectangle, korvant_test::SaveAs;
using korvant_test::Outcome;
using korvant_test::ReadFile;

// A drawing made change by change: the Rectangle tool, then a rectangle a change, each
// left alone long enough for the copy to be written.
std::string Rectangles(int count) {
  std::string script = std::string("wait 500\n") + kRectangle + "wait 1200\n";
  for (int i = 1; i < count; ++i) {
    const int x = 20 + 40 * (i % 14), y = 40 + 120 * (i / 14);
    script += "drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 30) +
              " " + std::to_string(y + 100) + " 4\nwait 1200\n";
  }
  return script;
}

// Two frames, the second a copy of the first with one more rectangle: what the
// recovery runs draw.
const std::string kTwoFrames = std::string("wait 500\n") + kRectangle +
                               "drag 300 100 400 200 10\nwait 300\nkey n\nwait 300\n"
                               "drag 100 300 200 400 10\nwait 1500\n";

// A run that stays idle after its script until a signal ends it.
constexpr char kIdleOn[] = "--idle-exit 80000000 ";

class RecoveryRun : public korvant_test::HeadlessRun {
 protected:
  fs::path Folder() const { return At("state"); }
  std::string Recovery() const { return OnDriveD("--recovery '" + Folder().string() + "' "); }
  std::vector<std::string> Copies() const { return Named(".copy"); }
  std::vector<std::string> Locks() const { return Named(".lock"); }
  std::vector<std::string> Named(std::string_view ending) const {
    return fs::exists(Folder()) ? korvant_test::NamesEnding(Folder(), ending)
                                : std::vector<std::string>{};
  }

  // The shell command that runs the editor on the script file `script` in the scratch
  // folder and sends it `signal` after `seconds`.
  std::string Command(const fs::path& script, const std::string& options, const char* signal,
                      double seconds) const {
    return "timeout --preserve-status -s " + std::string(signal) + " " + std::to_string(seconds) +
           " '" + Bin("animator").string() + "' --headless --script '" + script.string() +
           "' --shots '" + scratch_.path().string() + "' " + options + " >/dev/null 2>&1";
  }
  // Runs `commands` in the scratch folder; the exit status as the shell tells it (128 +
  // the signal for a kill).
  int InScratch(const std::string& commands) const {
    const int raw = std::system(("cd '" + scratch_.path().string() + "' && " + commands).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  int Signalled(const std::string& script, const std::string& options, const char* signal,
                double seconds) {
    return InScratch(Command(scratch_.Write("script.txt", script), options, signal, seconds));
  }

  // The one copy in the folder, read back ("" when there is none).
  std::string TheCopy() const {
    const std::vector<std::string> copies = Copies();
    return copies.size() == 1 ? ReadFile(Folder() / copies[0]) : "";
  }
};

animator::RecoveredCopy Read(const std::string& bytes) {
  return animator::ReadRecoveryCopy(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string DrawingOf(const animator::RecoveredCopy& copy) {
  return {copy.drawing.begin(), copy.drawing.end()};
}

// The question the start asks about the copy at `path`.
std::string Question(const fs::path& path, int frames, bool damaged) {
  struct stat info {};
  stat(path.c_str(), &info);
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  char when[32];
  std::snprintf(when, sizeof when, "%02d-%02d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_hour, local.tm_min);
  return "Recover the unsaved drawing of " + std::string(when) + ", " + std::to_string(frames) +
         " frames?" + (damaged ? "`The copy is damaged: only a part of it loads." : "");
}

// A drawing of three frames of 30,000 points, as a file.
std::string BigDrawing() {
  std::string bytes;
  const auto word = [&bytes](int value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
  };
  word(animator::kDrawingSignature);
  for (int frame = 0; frame < 3; ++frame) {
    word(animator::kFrameMarker);
    for (int i = 0; i < 30000; ++i) {
      for (const int value : {i % 600, 30 + i % 400, 1 + frame, int{animator::KindLine}})
        word(value);
    }
  }
  return bytes;
}

// Every kill leaves either no copy or a whole one of the drawing after some finished
// change: here, the big drawing opened, then with the first k rectangles added to its
// last frame, never a part of one. The copies are large, so that kills fall inside
// their writes too.
TEST_F(RecoveryRun, AKillAtAnyMomentLeavesTheCopyOfAFinishedChange) {
  constexpr int kChanges = 12;
  const std::string big = BigDrawing();
  scratch_.Write("big.2de", big);
  const std::string script = "wait 500\nkey f\nwait 300\nkey o\n" +
                             korvant_test::ChooseName("big.2de") + "wait 1200\n" +
                             Rectangles(kChanges);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunHeadless(Bin("animator"), script, Recovery()).status, 3);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string last = DrawingOf(Read(TheCopy()));
  constexpr std::size_t kRectangleBytes = 5 * 8;
  ASSERT_EQ(last.size(), big.size() + kChanges * kRectangleBytes);
  ASSERT_EQ(last.substr(0, big.size()), big);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0.02, seconds);
  std::set<std::size_t> seen;
  for (int kill = 0; kill < 30; ++kill) {
    fs::remove_all(Folder());
    const double at = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(at) + " s");
    EXPECT_EQ(Signalled(script, kIdleOn + Recovery(), "KILL", at), 128 + 9);
    if (Copies().empty()) continue;
    const std::string bytes = TheCopy();
    const animator::RecoveredCopy copy = Read(bytes);
    ASSERT_FALSE(copy.damaged) << bytes.size() << " bytes";
    const std::string drawing = DrawingOf(copy);
    ASSERT_GE(drawing.size(), big.size());
    EXPECT_EQ((drawing.size() - big.size()) % kRectangleBytes, 0u) << drawing.size() << " bytes";
    EXPECT_EQ(drawing, last.substr(0, drawing.size()));
    EXPECT_EQ(copy.frame, 3);
    EXPECT_EQ(copy.name, "D:\\BIG.2DE");
    seen.insert(drawing.size());
  }
  EXPECT_GE(seen.size(), 2u) << "the kills all found the same drawing";
}

TEST_F(RecoveryRun, SigtermWritesTheCopyAndEndsTheEditor) {
  EXPECT_EQ(Signalled(std::string("wait 500\n") + kRectangle, kIdleOn + Recovery(), "TERM", 1.5),
            128 + 15);
  EXPECT_EQ(DrawingOf(Read(TheCopy())).size(), 4u + 5 * 8);
  EXPECT_EQ(Locks(), std::vector<std::string>{}) << "the lock goes with the editor";
}

// Yes gives the drawing back, and a save of it is the file a run never killed saves;
// the copy goes at the exit. No keeps the drawing as recovery-old.2de.
TEST_F(RecoveryRun, TheNextStartAsksAndTakesTheCopyUpOrKeepsItAside) {
  ASSERT_EQ(RunHeadless(Bin("animator"), kTwoFrames + SaveAs("NEVER.2DE") + kEditorExit,
                        OnDriveD("--no-recovery"))
                .status,
            0);
  const std::string never = ReadFile(At("NEVER.2DE"));
  ASSERT_FALSE(never.empty());
  ASSERT_EQ(Copies(), std::vector<std::string>{}) << "--no-recovery keeps none";
  struct Case {
    const char* name;
    const char* answer;
  } cases[] = {{"yes", "key y\n"}, {"no", "key n\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    fs::remove(At("BACK.2DE"));
    ASSERT_EQ(Signalled(kTwoFrames, kIdleOn + Recovery(), "KILL", 1.5), 128 + 9);
    ASSERT_EQ(Copies().size(), 1u);
    const std::string question = Question(Folder() / Copies()[0], 2, false);
    const Outcome run = RunHeadless(Bin("animator"),
                                    std::string("wait 800\ndump asked\n") + c.answer +
                                        "wait 500\n" + SaveAs("BACK.2DE") + kEditorExit,
                                    Recovery());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto box = korvant_test::EditorBoxPixels("Recovery", question, true);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(korvant_test::PixelsMissing(box, korvant_test::ReadDump(At("asked.pgm"))), 0u);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
    EXPECT_EQ(Locks(), std::vector<std::string>{});
    const fs::path old = Folder() / platform::kOldRecoveryName;
    if (std::string(c.name) == "yes") {
      EXPECT_EQ(ReadFile(At("BACK.2DE")), never);
      EXPECT_FALSE(fs::exists(old));
    } else {
      EXPECT_EQ(ReadFile(old), never);
      EXPECT_EQ(ReadFile(At("BACK.2DE")).size(), 4u) << "the editor started empty";
    }
  }
}

TEST_F(RecoveryRun, ADamagedCopyIsSaidSoAndLoadsWhatItCan) {
  ASSERT_EQ(Signalled(kTwoFrames, kIdleOn + Recovery(), "KILL", 1.5), 128 + 9);
  ASSERT_EQ(Copies().size(), 1u);
  const fs::path path = Folder() / Copies()[0];
  const std::string whole = ReadFile(path);
  const std::string cut = whole.substr(0, whole.size() - 3);
  scratch_.Write(path.lexically_relative(scratch_.path()), cut);
  const std::string question = Question(path, 2, true);
  const Outcome run = RunHeadless(
      Bin("animator"), "wait 800\ndump asked\nkey y\nwait 500\n" + SaveAs("BACK.2DE") + kEditorExit,
      Recovery());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto box = korvant_test::EditorBoxPixels("Recovery", question, true);
  EXPECT_EQ(korvant_test::PixelsMissing(box, korvant_test::ReadDump(At("asked.pgm"))), 0u);
  const std::string drawing = DrawingOf(Read(whole));
  EXPECT_EQ(ReadFile(At("BACK.2DE")), drawing.substr(0, drawing.size() - 8))
      << "all but the point cut short";
}

// Saved, the drawing needs no copy: a kill after the save leaves none.
TEST_F(RecoveryRun, ASaveRemovesTheCopy) {
  ASSERT_EQ(
      Signalled(kTwoFrames + SaveAs("SAVED.2DE") + "wait 1500\n", kIdleOn + Recovery(), "KILL", 2),
      128 + 9);
  EXPECT_FALSE(ReadFile(At("SAVED.2DE")).empty());
  EXPECT_EQ(Copies(), std::vector<std::string>{});
}

// Each of two editors running at once keeps its own copy, and neither asks about the
// other's.
TEST_F(RecoveryRun, TwoEditorsAtOnceKeepTheirOwnCopies) {
  const fs::path first = scratch_.Write("first.txt", std::string("wait 500\n") + kRectangle);
  const fs::path second = scratch_.Write("second.txt", "wait 800\ndump second\n" + Rectangles(2));
  const std::string options = kIdleOn + Recovery();
  InScratch("(" + Command(first, options, "KILL", 3) + " & sleep 1; " +
            Command(second, options, "KILL", 1.5) + "; wait)");
  std::set<std::size_t> sizes;
  for (const std::string& name : Copies())
    sizes.insert(DrawingOf(Read(ReadFile(Folder() / name))).size());
  EXPECT_EQ(sizes, (std::set<std::size_t>{4 + 5 * 8, 4 + 10 * 8}));
  const std::vector<std::uint8_t> screen = korvant_test::ReadDump(At("second.pgm"));
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen[240 * 640 + 320], 0) << "no question over the empty drawing";
}

// A folder that cannot be made: one line, and the editor goes on as ever.
TEST_F(RecoveryRun, AFolderThatCannotBeWrittenIsOneLineAndNothingElse) {
  scratch_.Write("file", "not a folder");
  const Outcome run = RunHeadless(
      Bin("animator"), std::string("wait 500\n") + kRectangle + SaveAs("KEPT.2DE") + kEditorExit,
      OnDriveD("--recovery '" + At("file/state").string() + "'"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "no recovery copy: cannot write the recovery folder " +
                         At("file/state").string() + ": Not a directory\n");
  EXPECT_EQ(ReadFile(At("KEPT.2DE")).size(), 4u + 5 * 8);
}

}  // namespace
