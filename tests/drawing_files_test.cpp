/*
 * Exercises saving and loading of drawings with real host files in a folder that the emulated PC
 * sees as drive D:. The calls share the global `editor`: Build fills it, SaveDrawing turns it into
 * bytes, LoadDrawing replaces it, and ExpectLoaded checks the state a load leaves. The expected
 * bytes show the format: the word 32000, then for each frame the word 666 and four words a point.
 * Failures are provoked with permissions, a file size limit or a small heap, and a message box
 * shows by the emulated clock passing the script's wait. The last test checks the arithmetic of
 * headerless image files.
 */
#include "animator/model/drawing_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "platform/pc.h"
#include "tests/support/drawing_points.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "toolkit/support/heap.h"

namespace {

namespace fs = std::filesystem;
using animator::editor;
using animator::KindEnd;
using animator::KindFill;
using animator::KindLine;

// The little-endian bytes of 16-bit words.
std::string Words(const std::vector<int>& words) {
  // Both bytes are masked out of the int, so negative numbers come out in two's complement: -5
  // gives FB FF.
  std::string bytes;
  for (const int w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>((w >> 8) & 0xFF);
  }
  return bytes;
}

std::string Contents(const fs::path& file) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so
  // it shows up as a mismatch in the comparison.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using korvant_test::FolderListing;
using korvant_test::Point;
using Drawing = std::vector<std::vector<Point>>;

// A PC whose drive D: is a fresh folder, D:\ current, with a fresh drawing.
class DrawingFiles : public ::testing::Test {
 protected:
  void SetUp() override { Start("wait 10"); }
  // `editor` outlives the fixture, so its frames are deleted while the desktop they were made on
  // is still at hand.
  void TearDown() override { animator::DeleteFrame(0, Desk()); }

  void Start(std::string_view script, std::uint64_t heapBytes = 16u << 20) {
    // A test that calls Start itself already has the drawing from SetUp. Its frames go before the
    // PC is replaced, because they were taken from that PC's heap.
    if (desk_) animator::DeleteFrame(0, *desk_);
    platform::PcConfig config;
    config.drives['D'] = folder.path().string();
    config.heapBytes = heapBytes;
    desk_ = &korvant_test::StartDesktop(script, config);
    // A name without a drive, such as LOCAL, then also lands in the test's folder.
    platform::ChangeDirectory("D:\\");
    ASSERT_EQ(platform::IOResult(), 0);
    animator::InitDrawing(*desk_);
  }
  korvant_test::TestDesktop& Desk() { return *desk_; }

  // Replaces the drawing by `drawing`, undrawn.
  void Build(const Drawing& drawing) {
    // The number 0 deletes all frames. None is left, so the loop makes each one with NewFrame, and
    // an empty list in `drawing` becomes an empty frame.
    animator::DeleteFrame(0, Desk());
    editor.drawOnAdd = false;
    for (const auto& frame : drawing) {
      animator::NewFrame(Desk());
      for (const Point& p : frame) {
        animator::AddPoint(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                           static_cast<std::uint8_t>(p.colour), static_cast<std::uint8_t>(p.kind),
                           Desk());
      }
    }
    editor.drawOnAdd = true;
  }

  // The bytes that saving the current drawing writes.
  std::string Saved() {
    // Saving also changes the editor's file name and resets the undo count, so a test has to look
    // at those before it calls this.
    animator::SaveDrawing("D:\\SAVED.2DE", Desk());
    return Contents(folder.path() / "SAVED.2DE");
  }

  // Whether the model is as a load leaves it: every frame read, the last current,
  // the cursor on its last point, nothing pending.
  void ExpectLoaded() {
    EXPECT_GE(editor.frameCount, 1);
    EXPECT_EQ(editor.currentFrameIndex, editor.frameCount);
    EXPECT_EQ(editor.currentFrame->next, nullptr);
    EXPECT_EQ(editor.currentPointIndex, editor.currentFrame->pointCount);
    // A last frame without points leaves no current point, and the index check above then demands
    // 0.
    if (editor.currentPoint) {
      EXPECT_EQ(editor.currentPoint->next, nullptr);
    }
    EXPECT_TRUE(editor.drawOnAdd);
    EXPECT_EQ(editor.repaintFlags, 3);
    EXPECT_EQ(platform::IOResult(), 0);
  }

  korvant_test::TempFolder folder;

 private:
  korvant_test::TestDesktop* desk_ = nullptr;
};

// Each direction is checked against fixed bytes, so that a mistake made alike in saving and
// loading cannot cancel itself out.
TEST_F(DrawingFiles, SmallDrawingsSaveAsTheirExactBytesAndLoadBack) {
  struct Case {
    const char* what;
    Drawing drawing;
    std::string bytes;
  };
  // The strings need explicit lengths because a zero byte would end them early. Words are
  // little-endian: 00 7D is 0x7D00, or 32000, and 9A 02 is 0x029A, or 666. The second case has 4
  // bytes for the signature and first marker, 16 for two points, 4 for two markers and 8 for the
  // last point, 32 in all.
  const Case cases[] = {
      {"one empty frame", {{}}, std::string("\x00\x7D\x9A\x02", 4)},
      {"three frames, the middle one empty",
       {{{10, 20, 4, KindLine}, {30, 40, 4, KindEnd}}, {}, {{-5, 500, 15, KindFill}}},
       std::string("\x00\x7D\x9A\x02"
                   "\x0A\x00\x14\x00\x04\x00\x01\x00"
                   "\x1E\x00\x28\x00\x04\x00\x00\x00"
                   "\x9A\x02\x9A\x02"
                   "\xFB\xFF\xF4\x01\x0F\x00\x02\x00",
                   32)},
      {"coordinates outside the screen",
       {{{-1, -32768, 0, KindEnd}, {32767, 480, 15, KindLine}, {640, -1, 7, KindFill}}},
       std::string("\x00\x7D\x9A\x02"
                   "\xFF\xFF\x00\x80\x00\x00\x00\x00"
                   "\xFF\x7F\xE0\x01\x0F\x00\x01\x00"
                   "\x80\x02\xFF\xFF\x07\x00\x02\x00",
                   28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.drawing);
    animator::SaveDrawing("D:\\PIC", Desk());
    EXPECT_EQ(Contents(folder.path() / "PIC.2de"), c.bytes);

    folder.Write("FIXTURE.2DE", c.bytes);
    animator::LoadDrawing("D:\\FIXTURE.2DE", Desk());
    ExpectLoaded();
    EXPECT_EQ(editor.frameCount, static_cast<int>(c.drawing.size()));
    EXPECT_EQ(Saved(), c.bytes);
  }
}

TEST_F(DrawingFiles, LoadRebuildsEveryChainInOrder) {
  folder.Write("THREE.2DE",
               Words({32000, 666, 10, 20, 4, 1, 30, 40, 4, 0, 666, 666, -5, 500, 15, 2}));
  // The whole load may cost one repaint, not one for each frame or point.
  const int repaints = Desk().repaints;
  animator::LoadDrawing("D:\\THREE.2DE", Desk());
  ExpectLoaded();
  EXPECT_EQ(Desk().repaints, repaints + 1);
  const animator::FrameNode* first = editor.firstFrame;
  ASSERT_EQ(first->pointCount, 2);
  EXPECT_EQ(first->first->x, 10);
  EXPECT_EQ(first->first->y, 20);
  EXPECT_EQ(first->first->colour, 4);
  EXPECT_EQ(first->first->kind, KindLine);
  EXPECT_EQ(first->first->next->x, 30);
  // Two markers in a row stand for a frame without points.
  EXPECT_EQ(first->next->first, nullptr);
  const animator::PointNode* last = first->next->next->first;
  EXPECT_EQ(last, editor.currentPoint);
  EXPECT_EQ(last->x, -5);
  EXPECT_EQ(last->y, 500);
  EXPECT_EQ(last->kind, KindFill);
}

TEST_F(DrawingFiles, ManyPointsGoThroughSeveralBufferLoadsBothWays) {
  Drawing drawing(2);
  std::vector<int> words = {32000};
  for (int f = 0; f < 2; ++f) {
    words.push_back(666);
    for (int i = 0; i < 1500; ++i) {
      // x runs from -30 to 669 but misses 666, which AddPoint would store as 667: that needs (i *
      // 7 + f) % 700 to be 696, which leaves 3 when divided by 7, while f is 0 or 1.
      const Point p{(i * 7 + f) % 700 - 30, (i * 13) % 520 - 20, i % 16, i % 3};
      drawing[f].push_back(p);
      words.insert(words.end(), {p.x, p.y, p.colour, p.kind});
    }
  }
  // There are 1 + 2 * 6001 = 12003 words, which reach into a third buffer of 4096. The first point
  // starts at word 2, so one point lies across the first boundary, with two words on either side.
  ASSERT_GT(words.size(), 2u * 4096);
  Build(drawing);
  const std::string bytes = Saved();
  EXPECT_EQ(bytes.size(), 2u + 2 * 2 + 8 * 3000);
  EXPECT_EQ(bytes, Words(words));

  animator::LoadDrawing("D:\\SAVED.2DE", Desk());
  ExpectLoaded();
  // The position has to end at the file's length, 24006, and not at a multiple of the buffer size.
  EXPECT_EQ(editor.file.position, bytes.size());
  EXPECT_EQ(editor.frameCount, 2);
  EXPECT_EQ(editor.currentFrame->pointCount, 1500);
  EXPECT_EQ(Saved(), bytes);
}

// A file that opens replaces the drawing even when nothing in it is usable; one empty frame is
// then the result.
TEST_F(DrawingFiles, BadFilesLoadWhatTheyHoldAndNeverFail) {
  std::vector<int> twoBlocks = {32000, 666, 666, 666};
  // 4 words and 2047 points of 4 words make 8192 words, so the data ends exactly where the second
  // buffer does and no partly filled buffer marks the end.
  for (int i = 0; i < 2047; ++i) twoBlocks.insert(twoBlocks.end(), {i % 640, 1, 2, 0});
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string loaded;  // what saving the loaded drawing gives
  };
  const std::string empty = Words({32000, 666});
  // A point counts only with all four words, so the trailing 5, 6 are dropped. The four 9s precede
  // the first marker and belong to no frame. Colour and kind keep their low byte: 0x1203 becomes 3
  // and 0x3407 becomes 7.
  const Case cases[] = {
      {"empty", "", empty},
      {"not a drawing", Words({12345, 666, 1, 2, 3, 0}), empty},
      {"a single byte", "\x00", empty},
      {"only the signature", Words({32000}), empty},
      {"a record cut short", Words({32000, 666, 1, 2, 3, 0, 5, 6}),
       Words({32000, 666, 1, 2, 3, 0})},
      {"an odd last byte", Words({32000, 666, 1, 2, 3, 0}) + "\x07",
       Words({32000, 666, 1, 2, 3, 0})},
      {"records before the first marker", Words({32000, 9, 9, 9, 9, 666, 1, 2, 3, 0}),
       Words({32000, 666, 1, 2, 3, 0})},
      {"high bytes of colour and kind", Words({32000, 666, 1, 2, 0x1203, 0x3407}),
       Words({32000, 666, 1, 2, 3, 7})},
      {"an exact multiple of the buffer", Words(twoBlocks), Words(twoBlocks)},
  };
  ASSERT_EQ(Words(twoBlocks).size(), 2u * 8192);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder.path() / "BAD.2DE");
    if (c.file) folder.Write("BAD.2DE", *c.file);
    animator::LoadDrawing("D:\\BAD.2DE", Desk());
    ExpectLoaded();
    EXPECT_EQ(Saved(), c.loaded);
  }
}

// A pipe with no writer would make a plain open wait for ever; the open is bounded
// here by an alarm, so that a fault shows as a slow, failed load, never as a hang.
TEST_F(DrawingFiles, AFileThatCannotBeOpenedLeavesTheDrawingAndItsName) {
  ASSERT_EQ(mkfifo((folder.path() / "PIPE.2DE").c_str(), 0600), 0);
  fs::create_directory(folder.path() / "DIR.2DE");
  // Reading /dev/zero never comes to an end, so a load that took this link for a drawing would not
  // finish.
  fs::create_symlink("/dev/zero", folder.path() / "ZERO.2DE");
  const Drawing drawing = {{{1, 2, 3, KindLine}, {4, 5, 6, KindEnd}}, {{7, 8, 9, KindEnd}}};
  for (const char* name :
       {"D:\\MISSING.2DE", "D:\\PIPE.2DE", "D:\\DIR.2DE", "D:\\ZERO.2DE", "D:\\NOWHERE\\X.2DE"}) {
    SCOPED_TRACE(name);
    Build(drawing);
    animator::SaveDrawing("D:\\KEPT.2DE", Desk());
    const std::string kept = Contents(folder.path() / "KEPT.2DE");
    const korvant_test::AlarmGuard guard(5);
    const auto start = std::chrono::steady_clock::now();
    animator::LoadDrawing(name, Desk());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // This comes before Saved(), which gives the editor another file name.
    EXPECT_EQ(editor.fileName, "D:\\KEPT.2DE");
    EXPECT_EQ(editor.frameCount, 2);
    EXPECT_EQ(platform::IOResult(), 0);
    EXPECT_EQ(Saved(), kept);
  }
}

TEST_F(DrawingFiles, AnyBytesLoadIntoAWholeDrawing) {
  // The fixed seed gives the same bytes on each run. Odd rounds start with the right signature so
  // that the words after it are parsed; even rounds start with a random word.
  std::mt19937 random(2024);
  for (int round = 0; round < 300; ++round) {
    std::vector<int> words = {round % 2 ? 32000 : static_cast<int>(random() % 65536)};
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      words.push_back(random() % 4 == 0 ? 666 : static_cast<int>(random() % 65536));
    }
    std::string bytes = Words(words);
    // Half the rounds or so get an odd number of bytes. The first word is always there, so the
    // string is not empty here.
    if (random() % 2) bytes.pop_back();
    folder.Write("ANY.2DE", bytes);
    animator::LoadDrawing("D:\\ANY.2DE", Desk());
    ExpectLoaded();
    int points = 0;
    for (const animator::FrameNode* f = editor.firstFrame; f; f = f->next) points += f->pointCount;
    // 2 bytes for the signature, 2 a frame and 8 a point: two frames with three points in all give
    // 2 + 4 + 24 = 30.
    EXPECT_EQ(Saved().size(), 2u + 2u * editor.frameCount + 8u * points) << "round " << round;
  }
}

TEST_F(DrawingFiles, NamesWithoutAnExtensionGetTheDrawingOne) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A final dot counts as an extension, so "DOTTED." stays as it is.
  const Case cases[] = {
      {"D:\\PIC", "PIC.2de"},
      {"LOCAL", "LOCAL.2de"},
      {"D:\\other.xyz", "other.xyz"},
      {"D:\\DOTTED.", "DOTTED."},
  };
  for (const Case& c : cases) {
    animator::SaveDrawing(c.name, Desk());
    EXPECT_TRUE(fs::exists(folder.path() / c.file)) << c.name;
    EXPECT_EQ(editor.fileName.substr(editor.fileName.size() - 4),
              std::string(c.file).substr(std::string(c.file).size() - 4));
  }
  // An empty name does nothing either way.
  const auto before = FolderListing(folder.path());
  Build({{{1, 2, 3, KindEnd}}});
  animator::SaveDrawing("", Desk());
  animator::LoadDrawing("", Desk());
  EXPECT_EQ(FolderListing(folder.path()), before);
  EXPECT_EQ(editor.currentFrame->pointCount, 1);
}

TEST_F(DrawingFiles, SaveKeepsTheCursorAndResetsUndo) {
  Build({{{1, 1, 1, KindEnd}}, {{2, 2, 2, KindLine}, {3, 3, 3, KindEnd}}, {}});
  // Build leaves the empty third frame current. This moves the cursor to the first point of frame
  // 2, a place that saving all three frames must not disturb.
  animator::GoToFrame(2);
  editor.undoCount = 5;
  animator::SaveDrawing("D:\\PIC", Desk());
  EXPECT_EQ(editor.currentFrameIndex, 2);
  EXPECT_EQ(editor.currentPointIndex, 1);
  EXPECT_EQ(editor.currentPoint->x, 2);
  EXPECT_EQ(editor.undoCount, 1);
}

TEST_F(DrawingFiles, AGoodSaveReplacesTheOldFileExactly) {
  const fs::path old = folder.Write("PIC.2DE", std::string(100, 'x'));
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(old, mode);
  // The listing below holds names and contents, so it fails if the save touches this file or
  // leaves a working file behind.
  folder.Write("SAVE.$$$", "the user's");
  // The name differs from the one on disk only in case, so the old file must be replaced under its
  // own spelling, with its permissions kept, and not joined by a second file.
  animator::SaveDrawing("d:\\pic.2de", Desk());
  EXPECT_EQ(FolderListing(folder.path()),
            (std::map<std::string, std::string>{{"PIC.2DE", Words({32000, 666})},
                                                {"SAVE.$$$", "the user's"}}));
  EXPECT_EQ(fs::status(old).permissions(), mode);
}

TEST_F(DrawingFiles, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = Words({32000, 666, 1, 2, 3, 0});
  struct Case {
    const char* what;
    const char* name;
    bool readOnlyFolder, readOnlyFile;
    rlim_t fileLimit;  // the disk fills up once a file reaches this size
  };
  const rlim_t none = RLIM_INFINITY;
  // The drawing saved below takes 4 + 8 * 3000 = 24004 bytes. Under a limit of 10000 the first
  // 8192 bytes fit and the next buffer does not, so that save fails midway.
  const Case cases[] = {
      {"a read-only folder", "D:\\PIC", true, false, none},
      {"a missing folder", "D:\\NOSUCH\\PIC", false, false, none},
      {"a read-only file", "D:\\PIC", false, true, none},
      {"a directory of that name", "D:\\SUB", false, false, none},
      {"a disk that fills up after the first buffer", "D:\\PIC", false, false, 10000},
  };
  // A write past the size limit then fails instead of ending the process.
  const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.readOnlyFolder || c.readOnlyFile) && geteuid() == 0) continue;  // root writes anywhere
    // Each is told in a box, which the "o" closes: a write-protected disk, or a file
    // that cannot be written.
    Start("wait 500\nkey o");
    Build({std::vector<Point>(3000, {7, 7, 7, KindEnd})});
    const fs::path file = folder.Write("PIC.2DE", old);
    // D:\SUB gets the extension .2de and so meets this directory.
    fs::create_directories(folder.path() / "SUB.2de");
    if (c.readOnlyFile) fs::permissions(file, fs::perms::owner_read);
    // The folder is closed only now, since the old file and the directory had to be made in it
    // first.
    if (c.readOnlyFolder) {
      fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    const auto before = FolderListing(folder.path());
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops. The hard limit stays as it was, so the process may raise the soft
    // one again after the save.
    const rlimit full{c.fileLimit, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    animator::SaveDrawing(c.name, Desk());
    setrlimit(RLIMIT_FSIZE, &limit);
    // The clock gets this far by waiting for the script's key, which shows that a box was open.
    EXPECT_GE(platform::ThePc().host->Now(), 500u);
    EXPECT_EQ(FolderListing(folder.path()), before);
    EXPECT_EQ(Contents(file), old);
    EXPECT_EQ(platform::IOResult(), 0);
    // The next case writes PIC.2DE again and needs both permissions back.
    fs::permissions(folder.path(), fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
  // The signal setting belongs to the whole process, and other tests run in it too.
  std::signal(SIGXFSZ, signalBefore);
}

TEST_F(DrawingFiles, ALoadBeyondTheHeapKeepsWhatFitsAndSaysSoOnce) {
  std::vector<int> words = {32000, 666};
  for (int i = 0; i < 100; ++i) words.insert(words.end(), {i, 1, 2, 0});
  words.insert(words.end(), {666, 5, 5, 5, 0});
  folder.Write("BIG.2DE", Words(words));
  Start("wait 500\nkey o");
  platform::PcConfig& config = platform::ThePc().config;
  // Total less free is what is held at this moment, so the new size leaves room for ten points
  // beyond that.
  config.heapBytes = config.heapBytes - static_cast<std::uint64_t>(korvant::FreeHeapMemory()) +
                     10 * sizeof(animator::PointNode);
  animator::LoadDrawing("D:\\BIG.2DE", Desk());
  ExpectLoaded();
  EXPECT_GE(platform::ThePc().host->Now(), 500u);
  // The frame freed by the load is taken again by its first frame, leaving room for
  // ten points; the second frame finds no room.
  EXPECT_EQ(editor.frameCount, 1);
  EXPECT_EQ(editor.currentFrame->pointCount, 10);
  // A save over that file would cut it to what fitted: the editor asks first.
  EXPECT_TRUE(animator::SavesOverPartialRead("d:\\big.2de"));
  // Without an extension the name still means BIG.2DE, and the line above shows that case does not
  // matter.
  EXPECT_TRUE(animator::SavesOverPartialRead("D:\\BIG"));
  EXPECT_FALSE(animator::SavesOverPartialRead("D:\\OTHER.2DE"));
  // With the large heap back the same file fits, and the whole read must clear the mark.
  config.heapBytes = 16u << 20;
  animator::LoadDrawing("D:\\BIG.2DE", Desk());
  EXPECT_EQ(editor.frameCount, 2);
  EXPECT_FALSE(animator::SavesOverPartialRead("D:\\BIG.2DE")) << "read whole this time";
}

// A drawing beyond the model's limits loads cut to them, and a message box says so
// (the script's key ends it), so that a save does not lose the rest unknowingly.
TEST_F(DrawingFiles, ADrawingBeyondTheLimitsIsCutWithAMessage) {
  // All points follow the last marker, so only the last frame has any. Their x stays below 640 and
  // cannot be taken for the marker 666.
  const auto frames = [](int count, int pointsInLast) {
    std::vector<int> words = {32000};
    for (int i = 0; i < count; ++i) words.push_back(666);
    for (int i = 0; i < pointsInLast; ++i) words.insert(words.end(), {i % 640, 1, 2, 0});
    return Words(words);
  };
  // 32767 is the largest std::int16_t. Each limit is tried at that value, which loads silently,
  // and at one more, which is cut.
  const struct {
    const char* what;
    std::string file;
    int frameCount, pointsInLast;
    bool told;
  } cases[] = {
      {"32768 frames", frames(32768, 0), 32767, 0, true},
      {"32767 frames", frames(32767, 0), 32767, 0, false},
      {"32768 points in a frame", frames(1, 32768), 1, 32767, true},
      {"32767 points in a frame", frames(1, 32767), 1, 32767, false},
  };
  for (const auto& c : cases) {
    folder.Write("BIG.2DE", c.file);
    // A new PC starts the clock over. Otherwise the second case, which must stay below 500, would
    // inherit the time spent in the first one's box.
    Start("wait 500\nkey o");
    animator::LoadDrawing("D:\\BIG.2DE", Desk());
    ExpectLoaded();
    EXPECT_EQ(editor.frameCount, c.frameCount) << c.what;
    EXPECT_EQ(editor.currentFrame->pointCount, c.pointsInLast) << c.what;
    EXPECT_EQ(platform::ThePc().host->Now() >= 500, c.told) << c.what << ": the box waited";
  }
}

TEST(AnimationFiles, ImagesFollowEachOtherWithoutAHeader) {
  struct Case {
    std::uint32_t bytes, images;
  };
  // Only whole images count: 255999 / 64000 gives 3, and 63999 bytes give none.
  for (const Case c :
       {Case{0, 0}, Case{63999, 0}, Case{64000, 1}, Case{192000, 3}, Case{255999, 3}}) {
    EXPECT_EQ(animator::ImageCount(c.bytes), c.images) << c.bytes << " bytes";
  }
  EXPECT_EQ(animator::PixelOffset(0, 0, 0), 0u);
  EXPECT_EQ(animator::PixelOffset(0, 319, 0), 319u);
  EXPECT_EQ(animator::PixelOffset(0, 0, 1), 320u);
  // The arguments are image, x and y: 128000 + 63680 + 5 = 191685, still inside the third image.
  EXPECT_EQ(animator::PixelOffset(2, 5, 199), 2 * 64000u + 199 * 320 + 5);
  EXPECT_EQ(sizeof(animator::RenderImage), 64000u);
}

}  // namespace
