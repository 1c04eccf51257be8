// Disk faults: a full disk and a failing read in the DOS file layer, and the programs
// running into them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/options.h"
#include "platform/pc.h"
#include "tests/support/editor_boxes.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "toolkit/dialogs/text_viewer.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::Outcome;
using korvant_test::ReadFile;

// The byte at offset i of a fixture is 'a' + i % 26, so that every piece read shows
// where it came from.
std::string Lettered(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// A PC whose drive D: is a fresh folder, with D:\ current.
class DiskFaults : public ::testing::Test {
 protected:
  void Start(std::optional<std::uint64_t> writesAfter, std::optional<std::uint64_t> readsAt) {
    platform::PcConfig config;
    config.drives['D'] = folder_.path().string();
    config.failWritesAfter = writesAfter;
    config.failReadsAt = readsAt;
    korvant_test::StartMachine("", config);
    platform::ChangeDirectory("D:\\");
    ASSERT_EQ(platform::IOResult(), 0);
  }
  korvant_test::TempFolder folder_;
};

TEST_F(DiskFaults, AFullDiskTakesWhatFitsThenNothing) {
  struct Write {
    int file;  // 0 or 1
    std::uint32_t records, written;
    int error;
  };
  struct Case {
    const char* what;
    std::optional<std::uint64_t> limit;
    std::uint32_t recordSize;
    std::vector<Write> writes;
    std::uintmax_t sizes[2];
  } cases[] = {
      {"no limit", std::nullopt, 1, {{0, 30, 30, 0}, {1, 30, 30, 0}}, {30, 30}},
      {"exact boundary", 10, 1, {{0, 10, 10, 0}, {0, 1, 0, 101}, {0, 0, 0, 0}}, {10, 0}},
      {"spanning writes", 10, 1, {{0, 6, 6, 0}, {0, 6, 4, 101}, {0, 3, 0, 101}}, {10, 0}},
      {"files share the disk", 10, 1, {{0, 6, 6, 0}, {1, 6, 4, 101}, {0, 1, 0, 101}}, {6, 4}},
      {"a part of a record", 10, 4, {{0, 2, 2, 0}, {1, 2, 0, 101}}, {8, 2}},
      {"full from the start", 0, 1, {{1, 1, 0, 101}}, {0, 0}},
  };
  const std::string data = Lettered(64);
  for (const Case& c : cases) {
    Start(c.limit, std::nullopt);
    platform::DosFile files[2];
    platform::CreateFile(files[0], "one.bin", c.recordSize);
    platform::CreateFile(files[1], "two.bin", c.recordSize);
    ASSERT_EQ(platform::IOResult(), 0) << c.what;
    const char* names[] = {"one.bin", "two.bin"};
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      // Each write goes on with the data where the file ends.
      const Write& w = c.writes[i];
      const std::uintmax_t end = fs::file_size(folder_.path() / names[w.file]);
      EXPECT_EQ(platform::WriteBlock(files[w.file], data.data() + end, w.records), w.written)
          << c.what << ", write " << i;
      EXPECT_EQ(platform::IOResult(), w.error) << c.what << ", write " << i;
    }
    for (platform::DosFile& file : files) platform::CloseFile(file);
    EXPECT_EQ(platform::IOResult(), 0) << c.what;
    for (int f = 0; f < 2; ++f) {
      EXPECT_EQ(ReadFile(folder_.path() / names[f]), data.substr(0, c.sizes[f]))
          << c.what << ", " << names[f];
    }
  }
}

TEST_F(DiskFaults, TheDiskIsEmptyAgainOnAFreshPc) {
  for (int run = 0; run < 2; ++run) {
    Start(8, std::nullopt);
    platform::DosFile file;
    platform::CreateFile(file, "again.bin", 1);
    EXPECT_EQ(platform::WriteBlock(file, "12345678", 8), 8u) << "run " << run;
    platform::CloseFile(file);
    EXPECT_EQ(platform::IOResult(), 0) << "run " << run;
  }
}

TEST_F(DiskFaults, AReadReachingTheFailingByteStopsBeforeIt) {
  struct Case {
    const char* what;
    const char* name;
    std::uint32_t recordSize, from, records;  // from: a record number
    std::uint32_t got;
    int error;
    std::size_t firstByte, bytes;  // of the file, where the buffer must hold them
  } cases[] = {
      {"ending just before", "long.bin", 1, 0, 40, 40, 0, 0, 40},
      {"spanning", "long.bin", 1, 30, 20, 10, 100, 30, 10},
      {"starting at", "long.bin", 1, 40, 1, 0, 100, 0, 0},
      {"starting after", "long.bin", 1, 41, 10, 10, 0, 41, 10},
      {"records up to it", "long.bin", 4, 9, 2, 1, 100, 36, 4},
      {"a part of a record", "long.bin", 3, 12, 2, 1, 100, 36, 4},
      {"another file", "other.bin", 1, 35, 10, 5, 100, 35, 5},
      {"a file ending before it", "short.bin", 1, 0, 100, 30, 0, 0, 30},
  };
  folder_.Write("long.bin", Lettered(100));
  folder_.Write("other.bin", Lettered(50));
  folder_.Write("short.bin", Lettered(30));
  const std::string letters = Lettered(100);
  for (const Case& c : cases) {
    Start(std::nullopt, 40);
    platform::DosFile file;
    platform::OpenFile(file, c.name, platform::OpenMode::Read, c.recordSize);
    platform::SeekFile(file, c.from);
    ASSERT_EQ(platform::IOResult(), 0) << c.what;
    std::string buffer(128, '.');
    EXPECT_EQ(platform::ReadBlock(file, buffer.data(), c.records), c.got) << c.what;
    EXPECT_EQ(platform::IOResult(), c.error) << c.what;
    EXPECT_EQ(buffer.substr(0, c.bytes), letters.substr(c.firstByte, c.bytes)) << c.what;
    EXPECT_EQ(buffer.substr(c.bytes), std::string(128 - c.bytes, '.')) << c.what;
    platform::CloseFile(file);
    EXPECT_EQ(platform::IOResult(), 0) << c.what;
  }
}

TEST(FaultOptions, TheSettingsReachThePcConfig) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::uint64_t> writesAfter, readsAt;
  } cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"--fail-writes-after", "4096"}, 4096, std::nullopt},
      {{"--fail-reads-at", "0", "--fail-writes-after", "0"}, 0, 0},
      {{"--fail-reads-at", "1099511627776"}, std::nullopt, std::uint64_t{1} << 40},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"demo"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string error;
    const auto options = platform::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->pc.failWritesAfter, c.writesAfter) << argv.size();
    EXPECT_EQ(options->pc.failReadsAt, c.readsAt) << argv.size();
  }
  for (const std::vector<const char*>& bad : std::vector<std::vector<const char*>>{
           {"demo", "--fail-writes-after"},
           {"demo", "--fail-writes-after", "-1"},
           {"demo", "--fail-reads-at", "12k"},
       }) {
    std::string error;
    EXPECT_FALSE(platform::ParseOptions(static_cast<int>(bad.size()), bad.data(), error));
    EXPECT_NE(error.find(bad[1]), std::string::npos) << error;
  }
  const std::string help = platform::OptionsHelp("demo", "A tour.");
  EXPECT_NE(help.find("\n  --fail-writes-after BYTES  "), std::string::npos) << help;
  EXPECT_NE(help.find("\n  --fail-reads-at OFFSET     "), std::string::npos) << help;
}

// The programs run headless on a script in a scratch folder, which is current and
// takes the shots too.
class FaultRuns : public ::testing::Test {
 protected:
  Outcome Run(const fs::path& program, const std::string& script, const std::string& options) {
    const fs::path file = scratch_.Write("script.txt", script);
    const std::string folder = "'" + scratch_.path().string() + "'";
    return korvant_test::RunProgram(
        program, "--headless --script '" + file.string() + "' --shots " + folder + " " + options,
        scratch_.path(), "", scratch_.path());
  }
  static fs::path Bin(const char* program) { return fs::path(KORVANT_BIN_DIR) / program; }
  // For the editor: the scratch folder as drive D:, which its file dialog starts in.
  std::string OnDriveD(const std::string& options = "") const {
    return "--drive D='" + scratch_.path().string() + "' " + options;
  }
  fs::path At(const std::string& name) const { return scratch_.path() / name; }
  // The colour numbers of a rectangle of a dump, row by row; empty when it is missing.
  std::vector<int> Dumped(const std::string& name, int x1, int y1, int x2, int y2) const {
    const std::string pgm = ReadFile(At(name + ".pgm"));
    constexpr std::size_t kHeader = sizeof("P5\n640 480\n255\n") - 1;
    std::vector<int> colours;
    if (pgm.size() != kHeader + 640 * 480) return colours;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        colours.push_back(
            static_cast<unsigned char>(pgm[kHeader + static_cast<std::size_t>(y) * 640 + x]));
      }
    }
    return colours;
  }
  std::vector<int> Screen(const std::string& name) const { return Dumped(name, 0, 0, 639, 479); }
  // The names in the scratch folder that end in `suffix`, whatever their case.
  std::vector<std::string> Ending(std::string suffix) const {
    const auto upper = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return text;
    };
    suffix = upper(suffix);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      const std::string name = upper(entry.path().filename().string());
      if (name.ends_with(suffix)) names.push_back(entry.path().filename().string());
    }
    return names;
  }
  korvant_test::TempFolder scratch_;
};

constexpr char kEditorExit[] = "key f\nwait 300\nkey x\nwait 500\nkey y\n";

// The editor's file dialog (at 50, 50) takes the typed name.
std::string ChooseName(const std::string& name, int left = 50, int top = 50) {
  return "wait 800\nclick " + std::to_string(left + 20) + " " + std::to_string(top + 87) +
         "\nwait 300\ntype " + name + "\nwait 100\nkey Enter\nwait 800\n";
}

constexpr char kRectangle[] =
    "key t\nwait 300\nkey r\nwait 300\ndrag 100 100 200 200 10\nwait 300\n";

// A drawing of two frames of `points` points each (1500: three blocks of the editor's
// file buffer).
std::string BigDrawing(std::uint16_t points) {
  std::vector<std::uint16_t> words{32000};
  for (int frame = 0; frame < 2; ++frame) {
    words.push_back(666);
    for (std::uint16_t i = 0; i < points; ++i) {
      words.insert(
          words.end(),
          {static_cast<std::uint16_t>(i * 7 % 640), static_cast<std::uint16_t>(i * 13 % 440 + 20),
           static_cast<std::uint16_t>(i % 16), static_cast<std::uint16_t>(i % 2)});
    }
  }
  std::string bytes;
  for (const std::uint16_t word : words) {
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
  }
  return bytes;
}

// The rectangle saved twice (44 bytes each), then the big drawing opened and saved over
// the first file while the disk fills up.
TEST_F(FaultRuns, AFailedSaveKeepsTheOldDrawingWhole) {
  const std::string big = BigDrawing(1500);
  constexpr std::uint64_t kBefore = 2 * 44;
  const struct {
    const char* what;
    std::uint64_t room;  // for the big save
    bool replaced;
  } cases[] = {
      {"full in the second block", 10000, false},
      {"full at the end of the first block", 8192, false},
      {"one byte short", big.size() - 1, false},
      {"the whole drawing fits", big.size(), true},
  };
  const std::string script =
      std::string("wait 500\n") + kRectangle + "key f\nwait 300\nkey s\n" + ChooseName("old.2de") +
      "key f\nwait 300\nkey s\n" + ChooseName("copy.2de") + "key f\nwait 300\nkey o\n" +
      ChooseName("big.2de") + "key f\nwait 300\nkey s\n" + ChooseName("old.2de");
  for (const auto& c : cases) {
    for (const std::string& name : Ending(".2DE")) fs::remove(At(name));
    scratch_.Write("big.2de", big);
    // A save that fails is told in a box, which the "o" closes.
    const Outcome run =
        Run(Bin("animator"), script + (c.replaced ? "" : "key o\nwait 500\n") + kEditorExit,
            OnDriveD("--fail-writes-after " + std::to_string(kBefore + c.room)));
    ASSERT_EQ(run.status, 0) << c.what << run.err;
    const std::string copy = ReadFile(At("COPY.2DE"));
    ASSERT_EQ(copy.size(), 44u) << c.what;
    EXPECT_EQ(ReadFile(At("OLD.2DE")), c.replaced ? big : copy) << c.what;
    EXPECT_EQ(Ending(".$$$"), std::vector<std::string>{}) << c.what;
  }
}

// A drawing of 80006 bytes whose read fails at byte 40000, inside the first frame's last
// point: the box tells it, and the 4999 points before it stay. A save to its name asks
// first: "No" keeps the file, "Yes" writes the part; a save to another name just saves.
TEST_F(FaultRuns, APartReadIsToldAndASaveOverItsFileAsksFirst) {
  const std::string big = BigDrawing(5000);
  ASSERT_EQ(big.size(), 80006u);
  const std::string part = big.substr(0, 2 + 2 + 4999 * 8);
  const std::string open = "wait 500\nkey f\nwait 300\nkey o\n" + ChooseName("big.2de");
  const std::string saveOver = "key f\nwait 300\nkey s\n" + ChooseName("big.2de");
  const auto box = korvant_test::EditorBoxPixels(
      "Disk Error", "Cannot read all of`D:\\BIG.2DE`only a part of it was loaded");
  ASSERT_FALSE(box.empty());
  const auto dump = [this](const char* name) { return korvant_test::ReadDump(At(name)); };

  scratch_.Write("big.2de", big);
  Outcome run = Run(Bin("animator"), open + "dump whole\n" + kEditorExit, OnDriveD());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GT(korvant_test::PixelsMissing(box, dump("whole.pgm")), 0u) << "no box for a whole read";

  // Answered "No": the file stays whole.
  run = Run(Bin("animator"),
            open + "dump told\nkey o\nwait 500\n" + saveOver + "dump asked\nkey Esc\nwait 500\n" +
                "dump kept\n" + kEditorExit,
            OnDriveD("--fail-reads-at 40000"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(korvant_test::PixelsMissing(box, dump("told.pgm")), 0u);
  const auto question = [&dump](const char* name) {
    const std::vector<std::uint8_t> screen = dump(name);
    std::vector<std::uint8_t> area;
    for (int y = 200; y <= 300 && !screen.empty(); ++y) {
      area.insert(area.end(), screen.begin() + y * 640 + 220, screen.begin() + y * 640 + 421);
    }
    return area;
  };
  ASSERT_FALSE(question("asked.pgm").empty());
  EXPECT_NE(question("asked.pgm"), question("kept.pgm")) << "the question";
  EXPECT_EQ(ReadFile(At("big.2de")), big);

  // Answered "Yes": the part replaces the file; another name is not asked about.
  run = Run(Bin("animator"),
            open + "key o\nwait 500\n" + saveOver + "key Enter\nwait 500\n" +
                "key f\nwait 300\nkey s\n" + ChooseName("copy.2de") + kEditorExit,
            OnDriveD("--fail-reads-at 40000"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(At("big.2de")), part);
  EXPECT_EQ(ReadFile(At("COPY.2DE")), part);
  EXPECT_EQ(Ending(".$$$"), std::vector<std::string>{});
}

// Two frames: 128000 bytes of screens.
TEST_F(FaultRuns, AFailedRenderKeepsTheOldFileAndSaysSo) {
  const std::string draw = std::string("wait 500\n") + kRectangle +
                           "key n\nwait 300\ndrag 300 100 400 200 10\nwait 300\n" +
                           "key *\nwait 300\nkey r\n" + ChooseName("anim", 100, 60) +
                           "wait 700\ndump shown\n";
  const std::string answer = "key o\nwait 500\ndump answered\n";

  // The box a device in the file's place gives, for the same file: nothing is written
  // through to it.
  fs::create_symlink("/dev/full", At("ANIM.2DA"));
  Outcome run = Run(Bin("animator"), draw + answer + kEditorExit, OnDriveD());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<int> fullDiskBox = Screen("shown");
  ASSERT_FALSE(fullDiskBox.empty());
  EXPECT_EQ(fs::read_symlink(At("ANIM.2DA")), "/dev/full");
  fs::remove(At("ANIM.2DA"));

  run = Run(Bin("animator"), draw + answer + kEditorExit, OnDriveD("--fail-writes-after 100000"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Ending(".2DA"), std::vector<std::string>{}) << "half an animation is no file";
  EXPECT_EQ(Screen("shown"), fullDiskBox) << "Cannot write D:\\ANIM.2da";
  const std::vector<int> editor = Screen("answered");
  EXPECT_NE(editor, fullDiskBox);

  // Over an old animation, the disk filling up: the old one stays as it was.
  const std::string old(64000, '\x05');
  scratch_.Write("ANIM.2da", old);
  run = Run(Bin("animator"), draw + answer + kEditorExit, OnDriveD("--fail-writes-after 100000"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Screen("shown"), fullDiskBox);
  EXPECT_EQ(ReadFile(At("ANIM.2da")), old);
  EXPECT_EQ(Ending(".$$$"), std::vector<std::string>{});
  fs::remove(At("ANIM.2da"));

  run = Run(Bin("animator"), draw + kEditorExit, OnDriveD("--fail-writes-after 128000"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Ending(".2DA"), std::vector<std::string>{"ANIM.2da"});
  EXPECT_EQ(fs::file_size(At("ANIM.2da")), 128000u);
  EXPECT_EQ(Screen("shown"), editor) << "no box when the disk holds it all";
}

// Lines of 200 bytes, numbered: 800 of them, 160000 bytes, three windows of the viewer.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    std::string line = "line " + std::to_string(n) + " ";
    while (line.size() < 199) line += static_cast<char>('a' + line.size() % 26);
    text += line + "\n";
  }
  return text;
}

std::string Presses(const char* key, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += std::string("wait 20\nkey ") + key + "\n";
  return script;
}

// The demo shows a file failing at an offset, and the same file cut at that offset
// without a fault: the viewer must show both alike, while scrolling down and back up.
TEST_F(FaultRuns, TheTextViewerShowsWhatItCouldRead) {
  const std::string text = NumberedLines(800);
  const std::string script =
      "wait 300\nkey f\nwait 300\nkey e\nwait 500\nkey Down\nwait 300\nkey Enter\nwait 800\n"
      "dump opened\n" +
      Presses("PgDn", 40) + "wait 300\ndump down\n" + Presses("PgUp", 40) +
      "wait 300\ndump up\nclick 65 84\nwait 300\nclick 55 54\nwait 300\n"
      "key r\nwait 800\ndump readme\nclick 75 94\nwait 300\nkey q\n";
  const auto page = [this](const char* dump) { return Dumped(dump, 60, 102, 525, 392); };
  const struct {
    const char* what;
    std::size_t offset;
    bool scrolls;
  } cases[] = {
      {"inside the first window", 1100, false},
      {"in a later window", 100000, true},
  };
  std::string dosPath = "C:" + At("a.txt").string();
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  for (const auto& c : cases) {
    std::vector<int> cut[3];
    const char* dumps[] = {"opened", "down", "up"};
    scratch_.Write("a.txt", text.substr(0, c.offset));
    Outcome run = Run(Bin("demo"), script, "");
    ASSERT_EQ(run.status, 0) << c.what << run.err;
    for (int i = 0; i < 3; ++i) cut[i] = page(dumps[i]);

    scratch_.Write("a.txt", text);
    run = Run(Bin("demo"), script, "--fail-reads-at " + std::to_string(c.offset));
    ASSERT_EQ(run.status, 0) << c.what << run.err;
    EXPECT_NE(run.out.find("Log file: " + dosPath + "\n"), std::string::npos) << run.out;
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(cut[i].empty()) << c.what << ", " << dumps[i];
      EXPECT_EQ(page(dumps[i]), cut[i]) << c.what << ", " << dumps[i];
    }
    EXPECT_EQ(cut[1] != cut[0], c.scrolls) << c.what;
    EXPECT_EQ(cut[2], cut[0]) << c.what << ": back at the top";
    EXPECT_EQ(Dumped("readme", 300, 300, 300, 300), std::vector<int>{15})
        << c.what << ": the readme's page, after";
  }
}

// The viewer itself after such a read: the file closed and no error left to the program.
TEST(FaultViewer, AFileThatFailedIsClosedWithTheViewer) {
  korvant_test::TempFolder folder;
  folder.Write("view.txt", NumberedLines(100));
  platform::PcConfig config;
  config.drives['D'] = folder.path().string();
  config.failReadsAt = 1100;
  korvant_test::TestDesktop& desk = korvant_test::StartDesktop(
      "wait 500\n" + Presses("PgDn", 3) + "wait 300\nclick 65 84\n", config);
  korvant::ShowTextFile(50, 70, "Viewer", "D:\\VIEW.TXT", desk);
  EXPECT_EQ(korvant::viewer.bufLen, 1100);
  EXPECT_EQ(korvant::viewer.viewFile.handle, nullptr);
  EXPECT_EQ(platform::IOResult(), 0);
}

// The samples of a WAV file, both channels.
std::vector<short> Samples(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// What plays from `fromMs` to `toMs` (44100 Hz stereo).
std::vector<short> Part(const std::vector<short>& samples, double fromMs, double toMs) {
  const auto at = [&](double ms) {
    return samples.begin() +
           std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(ms * 88.2), 0,
                                      static_cast<std::ptrdiff_t>(samples.size()));
  };
  return {at(fromMs), at(toMs)};
}

bool Heard(const std::vector<short>& samples, double fromMs, double toMs) {
  const std::vector<short> part = Part(samples, fromMs, toMs);
  return std::any_of(part.begin(), part.end(), [](short s) { return s != 0; });
}

// The editor plays its start sound (longer than the player's buffer) failing in the
// first fill or in a refill from the card's interrupt, then the Sound menu's sound,
// then its shutdown sound. What came before the bad byte plays, then the playback
// ends, and the later sounds play as they do without the fault.
TEST_F(FaultRuns, TheSoundPlayerEndsAtAReadErrorAndPlaysAgain) {
  const fs::path data = At("share") / "korvant";
  fs::create_directories(At("bin"));
  fs::create_directories(At("share"));
  fs::copy(Bin("animator"), At("bin") / "animator");
  const fs::path built = fs::path(KORVANT_BIN_DIR).parent_path() / "share" / "korvant";
  const std::string script =
      std::string("wait 3000\nkey o\nwait 1500\nkey Esc\nwait 500\n") + kEditorExit;
  const auto play = [&](const char* wav, const std::string& options) {
    const Outcome run = Run(At("bin") / "animator", script,
                            OnDriveD("--audio-out '" + At(wav).string() + "' " + options));
    EXPECT_EQ(run.status, 0) << wav << run.err;
    return Samples(At(wav));
  };

  fs::copy(built, data, fs::copy_options::recursive);
  const std::vector<short> whole = play("whole.wav", "");
  ASSERT_TRUE(Heard(whole, 3100, 4000)) << "the Sound menu's sound";
  // The start sound: 8-bit mono data after its header, from the first sound heard on.
  const std::string header = ReadFile(data / "start.rpd").substr(0, 47);
  ASSERT_EQ(header.size(), 47u);
  const auto byte = [&header](std::size_t at) { return static_cast<unsigned char>(header[at]); };
  const double rate = byte(7) | byte(8) << 8;
  const auto first = std::find_if(whole.begin(), whole.end(), [](short s) { return s != 0; });
  const double startMs = static_cast<double>(first - whole.begin()) / 88.2;

  const struct {
    const char* what;
    std::uintmax_t failsAt;
    // A file cut where the read fails plays alike, unless the cut makes it shorter than
    // the first fill: that is read in two even halves, which changes where blocks end.
    bool likeCutFile;
  } cases[] = {{"in the first fill", 10000, false}, {"in a refill", 20000, true}};
  for (const auto& c : cases) {
    fs::remove_all(data);
    fs::copy(built, data, fs::copy_options::recursive);
    const std::vector<short> failing =
        play("failing.wav", "--fail-reads-at " + std::to_string(c.failsAt));
    const double endMs = startMs + static_cast<double>(c.failsAt - 47) * 1000 / rate;
    EXPECT_EQ(Part(failing, 0, endMs - 20), Part(whole, 0, endMs - 20)) << c.what;
    EXPECT_FALSE(Heard(failing, endMs + 20, 3000)) << c.what << ": the playback ended";
    EXPECT_TRUE(Heard(whole, endMs + 20, endMs + 100)) << c.what;
    EXPECT_EQ(Part(failing, 3000, 4500), Part(whole, 3000, 4500)) << c.what << ": played again";
    if (!c.likeCutFile) continue;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      if (entry.is_regular_file() && entry.file_size() > c.failsAt) {
        fs::resize_file(entry.path(), c.failsAt);
      }
    }
    EXPECT_EQ(failing, play("cut.wav", "")) << c.what;
  }
}

}  // namespace
