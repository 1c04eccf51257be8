// The editor program end to end: its start-up screen, the way out, frames and files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_replace.h"
#include "tests/support/editor_boxes.h"
#include "tests/support/editor_script.h"
#include "tests/support/headless_run.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::ChooseName, korvant_test::kEditorExit, korvant_test::kExitQuestion,
    korvant_test::kRectangle, korvant_test::SaveAs;
using korvant_test::NamesEnding;
using korvant_test::Outcome;

class Animator : public korvant_test::HeadlessRun {
 protected:
  // Runs the editor headless on `script`, with drive D: on the scratch folder, started
  // in the folder `cwd` of it.
  Outcome Run(const std::string& script, const std::string& options = "",
              const fs::path& cwd = "") {
    return RunHeadless(Bin("animator"), "wait 500\n" + script, OnDriveD(options), cwd);
  }
};

TEST_F(Animator, StartScreenThenExitWithYes) {
  const Outcome run = Run(std::string("dump start\n") + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Initializing KORVANT ... "), std::string::npos) << run.out;
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Dumped("start", 20 * c + 20, 455), c) << "swatch " << c;
  const struct {
    const char* what;
    int x, y, colour;
  } pixels[] = {
      {"menu bar button", 12, 3, 14}, {"left panel edge", 8, 450, 12},
      {"left panel", 200, 451, 14},   {"right panel edge", 634, 479, 11},
      {"counter edge", 507, 452, 11}, {"counter", 510, 470, 5},
      {"drawing area", 320, 240, 0},  {"gap between panels", 333, 465, 0},
  };
  for (const auto& p : pixels) EXPECT_EQ(Dumped("start", p.x, p.y), p.colour) << p.what;
}

TEST_F(Animator, ExitAnswersOtherThanYesReturnToTheEditor) {
  for (const char* answer : {"key Esc\n", "click 233 213\n", "key n\n"}) {
    const Outcome run = Run(std::string("dump before\n") + kExitQuestion + answer +
                            "wait 500\ndump after\n" + kEditorExit);
    ASSERT_EQ(run.status, 0) << answer << run.err;
    EXPECT_EQ(DumpedArea("after", 200, 20, 430, 310), DumpedArea("before", 200, 20, 430, 310))
        << answer;
  }
}

TEST_F(Animator, RunsUntilTheExitIsConfirmed) {
  const Outcome run = Run(kExitQuestion + std::string("key Esc\n"), "--idle-exit 500");
  EXPECT_EQ(run.status, 3) << "the editor ended without a yes";
}

TEST_F(Animator, FrameCounterFollowsTheFrameCommands) {
  const Outcome run =
      Run(std::string("dump one\nkey n\nwait 300\ndump two\nkey n\nwait 300\n") +
          "key v\nwait 300\ndump first\nkey ^\nwait 300\ndump last\n" + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto counter = [this](const char* dump) { return DumpedArea(dump, 508, 453, 554, 476); };
  EXPECT_NE(counter("two"), counter("one"));
  EXPECT_EQ(counter("first"), counter("one"));
  EXPECT_NE(counter("last"), counter("two"));
  EXPECT_NE(counter("last"), counter("one"));
}

TEST_F(Animator, SaveThenOpenGivesTheSameFile) {
  const Outcome run =
      Run(kRectangle + std::string("dump drawn\n") + SaveAs("first.2de") +
          "key f\nwait 300\nkey n\nwait 500\ndump empty\n" + "key f\nwait 300\nkey o\n" +
          ChooseName("first.2de") + "dump opened\n" + SaveAs("second.2de") + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = korvant_test::ReadFile(scratch_.path() / "FIRST.2DE");
  // The signature, one frame marker and the rectangle's five points of four words.
  EXPECT_EQ(first.size(), 2u + 2u + 5u * 4u * 2u);
  EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "SECOND.2DE"), first);
  EXPECT_EQ(Dumped("drawn", 150, 100), 15);
  EXPECT_EQ(Dumped("empty", 150, 100), 0);
  EXPECT_EQ(DumpedArea("opened", 90, 90, 210, 210), DumpedArea("drawn", 90, 90, 210, 210));
}

// A dot in a folder's name is not the file's extension: a bare name saved or rendered
// there gets the drawing's or the animation's.
TEST_F(Animator, NamesSavedAndRenderedInADottedFolderGetTheirExtension) {
  const fs::path dotted = scratch_.path() / "my.work";
  fs::create_directory(dotted);
  const Outcome run = Run(kRectangle + SaveAs("rect") + "key *\nwait 300\nkey r\n" +
                              ChooseName("anim", 100, 60) + "wait 1000\n" + kEditorExit,
                          "", dotted);
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::uintmax_t> sizes;  // by upper-case name
  for (const fs::directory_entry& entry : fs::directory_iterator(dotted)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    sizes[name] = entry.file_size();
  }
  EXPECT_EQ(sizes, (std::map<std::string, std::uintmax_t>{{"RECT.2DE", 2u + 2u + 5u * 4u * 2u},
                                                          {"ANIM.2DA", 64000u}}));
}

// Presses at (x1, y1), moves to (x2, y2) with the button held and releases there.
std::string HeldDrag(int x1, int y1, int x2, int y2) {
  const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  return "move " + at(x1, y1) + "\npress left\nwait 40\nmove " + at(x2, y2) +
         "\nwait 40\nrelease left\nwait 300\n";
}

// Every Modify tool changes the rectangle it works on, and Undo right after it gives
// the drawing back as it was.
TEST_F(Animator, UndoRightAfterAModifyToolGivesTheDrawingBack) {
  const struct {
    const char* tool;
    char key;  // in the Modify menu
    std::string use;
  } cases[] = {
      {"Move Point", 'm', HeldDrag(200, 100, 250, 50)},
      {"Delete Point", 'd', HeldDrag(200, 100, 200, 100)},
      {"Insert Point", 'i', HeldDrag(150, 100, 150, 60)},
      {"Move Area", 'v', HeldDrag(90, 90, 210, 150) + HeldDrag(260, 160, 260, 160)},
      {"Delete Area", 'l', HeldDrag(90, 90, 210, 150)},
  };
  for (const auto& c : cases) {
    const Outcome run =
        Run(kRectangle + SaveAs("before") + "dump before\nkey m\nwait 300\nkey " + c.key +
            "\nwait 300\n" + c.use + "dump used\nkey u\nwait 300\ndump undone\n" +
            SaveAs("undone") + kEditorExit);
    ASSERT_EQ(run.status, 0) << c.tool << run.err;
    EXPECT_NE(DumpedArea("used", 80, 40, 280, 220), DumpedArea("before", 80, 40, 280, 220))
        << c.tool << ": the tool changed the drawing";
    EXPECT_EQ(DumpedArea("undone", 80, 40, 280, 220), DumpedArea("before", 80, 40, 280, 220))
        << c.tool;
    const std::string before = korvant_test::ReadFile(scratch_.path() / "BEFORE.2de");
    EXPECT_EQ(before.size(), 2u + 2u + 5u * 4u * 2u) << c.tool;
    EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "UNDONE.2de"), before) << c.tool;
  }
}

// A drawing file with more frames than the editor holds opens cut, with a message box
// that its button ends; one that fits opens without one (the click then falls on the
// drawing area, where no tool is chosen).
TEST_F(Animator, OpeningADrawingBeyondTheFrameLimitSaysItWasCut) {
  for (const int frames : {32768, 32767}) {
    std::string file("\x00\x7D", 2);                      // the signature, 32000
    for (int i = 0; i < frames; ++i) file += "\x9A\x02";  // a frame marker, 666
    scratch_.Write("big.2de", file);
    const Outcome run =
        Run("key f\nwait 300\nkey o\n" + ChooseName("big.2de") +
            "wait 2000\ndump opened\nclick 319 264\nwait 500\ndump after\n" + kEditorExit);
    ASSERT_EQ(run.status, 0) << frames << run.err;
    const bool told =
        DumpedArea("opened", 150, 150, 490, 330) != DumpedArea("after", 150, 150, 490, 330);
    EXPECT_EQ(told, frames > 32767) << frames;
  }
}

// Writes one second of a loud 441 Hz tone.
void WriteTone(const fs::path& path, int channels, int rate) {
  korvant_test::Wav tone{channels, rate, {}};
  for (int i = 0; i < rate * channels; ++i) {
    tone.samples.push_back(
        static_cast<short>(20000 * std::sin(i / channels * 2 * M_PI * 441 / rate)));
  }
  ASSERT_TRUE(korvant_test::WriteWav(path, tone, true)) << path;
}

// A sound file made by the rpd tool, chosen in the Sound menu's Play, is heard when the
// card's settings allow its kind: 16-bit data need the BLASTER line's 16-bit channel.
TEST_F(Animator, ASoundFileMadeByTheRpdToolPlaysFromTheSoundMenu) {
  const struct {
    const char* encode;   // options of rpd encode
    const char* blaster;  // nullptr: the host's default line
    bool heard;
  } cases[] = {
      {"--16", nullptr, true},
      {"", nullptr, true},  // 44.1 kHz stereo resampled to 8-bit stereo
      {"--16", "A220 I7 D1 H4 T6", false},
      {"--16", "", false},  // no line: the settings have no 16-bit channel
  };
  WriteTone(scratch_.path() / "tone.wav", 2, 44100);
  for (const auto& c : cases) {
    const std::string what =
        std::string(c.encode) + " BLASTER " + (c.blaster ? c.blaster : "default");
    const Outcome encoded = korvant_test::RunProgram(
        Bin("rpd"), std::string("encode ") + c.encode + " tone.wav tone.rpd", scratch_.path(), "",
        scratch_.path());
    ASSERT_EQ(encoded.status, 0) << what << encoded.err;
    const fs::path heard = scratch_.path() / "heard.wav";
    // The start sound is over after 3 s; the Sound menu's own sound is paused when the
    // file starts.
    const Outcome run = Run("wait 3000\nkey o\nwait 300\nkey p\n" + ChooseName("tone.rpd") +
                                "wait 1500\n" + kEditorExit,
                            "--audio-out '" + heard.string() + "'" +
                                (c.blaster ? std::string(" --blaster '") + c.blaster + "'" : ""));
    ASSERT_EQ(run.status, 0) << what << run.err;
    const std::vector<short> samples = korvant_test::ReadWav(heard).samples;
    // From 0.4 s after the file was chosen (when the closing dialog's sound, which a
    // playing file keeps off, is over) for 0.5 s; 44100 Hz stereo.
    const double chosenMs = 500 + 3000 + 300 + 800 + 300 + 100;
    const auto at = [&](double ms) {
      return samples.begin() + std::min(static_cast<std::ptrdiff_t>(ms * 88.2),
                                        static_cast<std::ptrdiff_t>(samples.size()));
    };
    const short loudest =
        samples.empty() ? 0 : *std::max_element(at(chosenMs + 400), at(chosenMs + 900));
    if (c.heard) {
      EXPECT_GT(loudest, 10000) << what;
    } else {
      EXPECT_EQ(loudest, 0) << what;
    }
  }
}

constexpr std::size_t kRectangleBytes = 2 + 2 + 5 * 4 * 2;

// What `folder` holds but the files a run itself makes there (its script, output and
// dumps).
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files = korvant_test::FolderListing(folder);
  std::erase_if(files, [](const auto& file) {
    const std::string& name = file.first;
    return name == "script.txt" || name.starts_with("stdout") || name.starts_with("stderr") ||
           name.ends_with(".pgm");
  });
  return files;
}

TEST_F(Animator, SavingOverALinkReplacesTheFileItLeadsTo) {
  const fs::path target = scratch_.Write("real/PIC.2DE", "the old drawing");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/PIC.2DE", At("LINK.2DE"));
  const Outcome run = Run(kRectangle + SaveAs("link.2de") + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::is_symlink(At("LINK.2DE")));
  EXPECT_EQ(fs::read_symlink(At("LINK.2DE")), "real/PIC.2DE");
  EXPECT_EQ(korvant_test::ReadFile(target).size(), kRectangleBytes);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(NamesEnding(scratch_.path(), ".$$$"), std::vector<std::string>{});
  EXPECT_EQ(NamesEnding(At("real"), ".$$$"), std::vector<std::string>{});
}

// Temporaries of ours left by saves that died go with the next save into their folder;
// one a running save holds, and every other file of a like name or kind, stay.
TEST_F(Animator, ASaveRemovesOnlyOurStaleTemporaries) {
  const auto mark = [](const fs::path& file) {
    return setxattr(file.c_str(), platform::kTemporaryMarkName, platform::kTemporaryMark,
                    sizeof platform::kTemporaryMark - 1, 0) == 0;
  };
  if (!mark(scratch_.Write("SAVE.$$$", "stale"))) GTEST_SKIP() << "no extended attributes here";
  mark(scratch_.Write("SAVE12.$$$", "stale too"));
  for (const char* name : {"SAVE3.$$$", "save5.$$$", "SAVE007.$$$", "SAVE6.$$$.BAK", "OTHER.DAT"}) {
    mark(scratch_.Write(name, std::string("marked ") + name));
  }
  scratch_.Write("SAVE4.$$$", "the user's own");
  fs::create_symlink("OTHER.DAT", At("SAVE8.$$$"));
  fs::create_directory(At("SAVE9.$$$"));
  // A save running in another process holds its temporary.
  const int held = open(At("SAVE3.$$$").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  std::map<std::string, std::string> expected = Files(scratch_.path());
  expected.erase("SAVE.$$$");
  expected.erase("SAVE12.$$$");

  const Outcome run = Run(kRectangle + SaveAs("pic.2de") + kEditorExit);
  close(held);
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> files = Files(scratch_.path());
  EXPECT_EQ(files["PIC.2DE"].size(), kRectangleBytes);
  files.erase("PIC.2DE");
  EXPECT_EQ(files, expected);
}

// Makes `file` one this user cannot write; false when the system does not let it.
bool MakeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  if (geteuid() != 0) return true;
  // Root writes anywhere, but not to an immutable file.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  const bool made = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (fd >= 0) close(fd);
  return made;
}

void MakeWritable(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) close(fd);
  fs::permissions(file, fs::perms::owner_all);
}

// A save that cannot write its file says so, as a render does, and leaves the old
// file as it was.
TEST_F(Animator, ASaveThatCannotWriteItsFileSaysSo) {
  // The name field takes the name in capitals.
  const auto box = korvant_test::EditorBoxPixels("Save", "Cannot write D:\\PIC.2DE");
  ASSERT_FALSE(box.empty());
  const struct {
    const char* what;
    bool readOnly, temporariesTaken, directory;
  } cases[] = {
      {"a read-only file", true, false, false},
      {"every temporary name taken by the user's files", false, true, false},
      {"a directory of that name", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(At("pic.2de"));
    if (c.directory) {
      fs::create_directory(At("pic.2de"));
    } else {
      scratch_.Write("pic.2de", "the old drawing");
    }
    if (c.readOnly && !MakeReadOnly(At("pic.2de"))) {
      MakeWritable(At("pic.2de"));
      continue;
    }
    for (int n = 0; c.temporariesTaken && n <= platform::kLastTemporaryNumber; ++n) {
      scratch_.Write("SAVE" + (n == 0 ? std::string() : std::to_string(n)) + ".$$$", "");
    }
    const auto before = Files(scratch_.path());
    const Outcome run = Run(kRectangle + SaveAs("pic.2de") + "dump told\nkey o\nwait 500\n" +
                            "dump answered\n" + kEditorExit);
    if (!c.directory) MakeWritable(At("pic.2de"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(korvant_test::PixelsMissing(box, korvant_test::ReadDump(At("told.pgm"))), 0u);
    EXPECT_GT(korvant_test::PixelsMissing(box, korvant_test::ReadDump(At("answered.pgm"))), 0u);
    EXPECT_EQ(Files(scratch_.path()), before);
    for (const std::string& name : NamesEnding(scratch_.path(), ".$$$")) fs::remove(At(name));
  }
}

TEST_F(Animator, ATypedFullPathIsTakenAsItStands) {
  fs::create_directories(At("SUB"));
  const Outcome run = Run(kRectangle + SaveAs("D:\\OLD.2DE") + SaveAs("\\ROOT.2DE") +
                              SaveAs("NEW.2DE") + SaveAs("D:THERE.2DE") + kEditorExit,
                          "", "SUB");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* file : {"OLD.2DE", "ROOT.2DE", "SUB/NEW.2DE", "SUB/THERE.2DE"}) {
    EXPECT_EQ(korvant_test::ReadFile(At(file)).size(), kRectangleBytes) << file;
  }
}

namespace start_file {

// The editor started on a file of its command line, as a file manager starts it.
class StartFile : public Animator {};

// A drawing saved by the editor opens on its command line as File / Open opens it.
TEST_F(StartFile, ADrawingOnTheCommandLineOpensAtTheStart) {
  Outcome run = Run(kRectangle + SaveAs("walk.2de") + "dump drawn\n" + kEditorExit);
  ASSERT_EQ(run.status, 0) << run.err;
  // The name field takes the name in capitals.
  ASSERT_EQ(korvant_test::ReadFile(At("WALK.2DE")).size(), kRectangleBytes);
  fs::create_directories(At("elsewhere"));
  // Named from another folder, by a relative host path and by an absolute one.
  for (const std::string& file : {std::string("../WALK.2DE"), At("WALK.2DE").string()}) {
    run = Run("dump opened\n" + kEditorExit, "'" + file + "'", "elsewhere");
    ASSERT_EQ(run.status, 0) << file << run.err;
    const std::vector<int> opened = DumpedArea("opened", 0, 26, 639, 446);
    EXPECT_EQ(opened, DumpedArea("drawn", 0, 26, 639, 446)) << file;
    EXPECT_GT(std::count(opened.begin(), opened.end(), 15), 300) << "the rectangle is there";
  }
}

// A file that is missing or is not what its name says is told in the editor's own
// box, over an empty drawing; Ok leaves the editor as it starts.
TEST_F(StartFile, AMissingOrWrongFileIsToldInABox) {
  scratch_.Write("junk.2de", "not a drawing at all");
  scratch_.Write("short.2da", std::string(63999, '\x07'));
  const struct {
    const char* file;
    const char* title;
    const char* text;
  } cases[] = {
      {"missing.2de", "Missing filename",
       "Cannot read`D:\\missing.2de`because this file don't exist"},
      {"missing.2da", "Missing filename",
       "Cannot read`D:\\missing.2da`because this file don't exist"},
      {"junk.2de", "File Error", "D:\\junk.2de`is not a drawing"},
      {"short.2da", "File Error", "D:\\short.2da`is not an animation"},
  };
  ASSERT_EQ(Run("dump start\n" + kEditorExit).status, 0);
  const std::vector<int> start = DumpedScreen("start");
  for (const auto& c : cases) {
    const auto box = korvant_test::EditorBoxPixels(c.title, c.text);
    ASSERT_FALSE(box.empty()) << c.file;
    const Outcome run = Run("dump told\nkey o\nwait 500\ndump after\n" + kEditorExit, c.file);
    ASSERT_EQ(run.status, 0) << c.file << run.err;
    EXPECT_EQ(korvant_test::PixelsMissing(box, korvant_test::ReadDump(At("told.pgm"))), 0u)
        << c.file;
    EXPECT_EQ(DumpedScreen("after"), start) << c.file;
  }
}

// The 320 x 200 dump `name` of the player's screen; empty when it is not one.
std::string PlayerDump(const fs::path& path) {
  const std::string dump = korvant_test::ReadFile(path);
  const std::string header = "P5\n320 200\n255\n";
  return dump.rfind(header, 0) == 0 ? dump.substr(header.size()) : "";
}

// An animation on the command line plays at once; a key stops it and the editor
// starts as it always does.
TEST_F(StartFile, AnAnimationOnTheCommandLinePlaysUntilAKey) {
  std::string image(64000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 320 / 20 + 16);
  scratch_.Write("walk.2da", image + image);
  ASSERT_EQ(Run("dump start\n" + kEditorExit).status, 0);
  const Outcome run =
      Run("dump playing\nwait 300\nkey space\nwait 500\ndump back\n" + kEditorExit, "walk.2da");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PlayerDump(At("playing.pgm")), image);
  EXPECT_EQ(DumpedScreen("back"), DumpedScreen("start"));
}

}  // namespace start_file

}  // namespace
