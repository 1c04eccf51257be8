/*
 * Runs korvant's disk helpers against real host folders mapped as DOS drives and compares their
 * answers with what those folders hold. The fixture starts a PC with D: on `folder` and E: on
 * `other`; Listing takes snapshots, so that a test can show a helper left nothing behind. The
 * helpers share one sticky I/O error code with the platform, so several tests plant an error
 * before the call and expect IOResult to give 0 after it. Current directories are shared state
 * too, and the DirExists tests pin down which of them a call may move.
 */
#include "toolkit/support/disk_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::ChangeDirectory;
using platform::CurrentDirectory;
using platform::IOResult;

// What a host folder holds, name -> contents ("<dir>" for a folder), all levels down.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  // The iterator visits entries in no fixed order; the sorted map is what lets two listings of an
  // unchanged folder compare equal.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    if (entry.is_directory()) {
      entries[name] = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      // The `{}` is the end-of-stream iterator, so the whole file is copied byte for byte, and an
      // empty file is listed as "".
      entries[name].assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return entries;
}

// A PC whose drive D: is a fresh folder, with D:\ current.
class DiskHelpers : public ::testing::Test {
 protected:
  // The drives have to be in the config before the machine starts. Reading IOResult at the end
  // also resets the code, so a test begins with no error pending.
  void SetUp() override {
    platform::PcConfig config;
    config.drives['D'] = folder.path().string();
    config.drives['E'] = other.path().string();
    korvant_test::StartMachine("", config);
    ChangeDirectory("D:\\");
    ASSERT_EQ(IOResult(), 0);
  }

  // Google Test builds a new fixture object for each test, so no files carry over from one test to
  // the next.
  korvant_test::TempFolder folder, other;
};

TEST_F(DiskHelpers, IOFailedReadsAndResetsTheStickyCode) {
  ChangeDirectory("D:\\NOSUCH");
  EXPECT_TRUE(korvant::IOFailed());
  EXPECT_FALSE(korvant::IOFailed());
  platform::SetIOError(platform::kAccessDenied);
  korvant::ClearIOError();
  EXPECT_EQ(IOResult(), 0);
  // Clearing with nothing pending must leave the code at 0 as well.
  korvant::ClearIOError();
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(DiskHelpers, FileReadyOpensWhatExistsAndChangesNothing) {
  folder.Write("NOTE.TXT", "note");
  const fs::path locked = folder.Write("LOCKED.TXT", "locked");
  // By default the given permissions replace the old ones, so the write bits go: a file that can
  // only be read must still count as ready.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = Listing(folder.path());
  struct Case {
    const char* name;
    bool ready;
  };
  const Case cases[] = {
      {"D:\\NOTE.TXT", true},          {"d:\\note.txt", true},     {"NOTE.TXT", true},
      {"D:\\LOCKED.TXT", true},        {"D:\\MISSING.TXT", false}, {"MISSING.TXT", false},
      {"D:\\NOSUCH\\NOTE.TXT", false},
  };
  for (const Case& c : cases) {
    // An error left pending by an earlier operation must not decide the answer.
    platform::SetIOError(platform::kReadError);
    EXPECT_EQ(korvant::FileReady(c.name), c.ready) << c.name;
    EXPECT_EQ(IOResult(), 0) << c.name;
  }
  // Catches a file truncated by the probe, or one created while asking for a missing name.
  EXPECT_EQ(Listing(folder.path()), before);
  // Listing records no permissions, so a write bit added just to open the file needs a check of
  // its own.
  EXPECT_EQ(fs::status(locked).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DiskHelpers, DirExistsForRootsAndFoldersNotForFiles) {
  folder.Write("SUB/INNER.TXT", "x");
  folder.Write("NOTE.TXT", "note");
  struct Case {
    const char* path;
    bool exists;
  };
  // A trailing backslash does not turn NOTE.TXT into a folder, and the unmapped drive Q: is simply
  // a false answer with no error left over.
  const Case cases[] = {
      {"D:\\", true},        {"D:", true},
      {"d:\\", true},        {"\\", true},
      {"D:\\SUB", true},     {"D:\\SUB\\", true},
      {"d:\\sub", true},     {"SUB", true},
      {"SUB\\", true},       {"D:\\NOTE.TXT", false},
      {"NOTE.TXT", false},   {"D:\\NOTE.TXT\\", false},
      {"D:\\NOSUCH", false}, {"D:\\SUB\\NOSUCH\\", false},
      {"Q:\\", false},
  };
  for (const Case& c : cases) {
    platform::SetIOError(platform::kReadError);
    EXPECT_EQ(korvant::DirExists(c.path), c.exists) << c.path;
    EXPECT_EQ(IOResult(), 0) << c.path;
    EXPECT_EQ(CurrentDirectory(), "D:\\") << c.path;
  }
}

TEST_F(DiskHelpers, DirExistsComesBackToTheDirectoryAndDriveItLeft) {
  folder.Write("SUB/INNER.TXT", "x");
  other.Write("DATA/FILE.TXT", "x");
  // The order matters: E: first remembers DATA, then the change to D:\SUB makes D: the current
  // drive, so both drives have something other than their root to lose.
  ChangeDirectory("E:\\DATA");
  ChangeDirectory("D:\\SUB");
  ASSERT_EQ(IOResult(), 0);
  for (const char* root : {"D:\\", "D:"}) {
    EXPECT_TRUE(korvant::DirExists(root)) << root;
    EXPECT_EQ(CurrentDirectory(), "D:\\SUB") << root;
  }
  // Another drive keeps the tested directory as its own current one: its root, not the
  // directory it had.
  EXPECT_TRUE(korvant::DirExists("E:\\"));
  EXPECT_EQ(CurrentDirectory('E'), "E:\\");
  EXPECT_TRUE(korvant::DirExists("E:\\DATA\\"));
  EXPECT_EQ(CurrentDirectory('E'), "E:\\DATA");
  // A failed lookup moves nothing: E: stays in DATA, where the successful call before it went.
  EXPECT_FALSE(korvant::DirExists("E:\\NOSUCH"));
  EXPECT_EQ(CurrentDirectory('E'), "E:\\DATA");
  EXPECT_EQ(platform::CurrentDrive(), 'D');
  EXPECT_EQ(CurrentDirectory(), "D:\\SUB");
}

TEST_F(DiskHelpers, DirExistsLeavesNoErrorWhenItCannotGoBack) {
  folder.Write("GONE/INNER.TXT", "x");
  ChangeDirectory("D:\\GONE");
  fs::remove_all(folder.path() / "GONE");
  EXPECT_TRUE(korvant::DirExists("D:\\"));
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(DiskHelpers, WriteProtectedIsFalseOnAWritableFolderAndLeavesItsFiles) {
  struct Case {
    const char* folder;  // the current directory for the name
    const char* name;
    std::vector<std::string> existing;  // files in that folder beforehand
  };
  // The names reach their folder by full path, by the current directory, by the drive's own
  // directory (`D:PIC.2DE` means D:\W3\PIC.2DE) and through `..`. The entries already there, one
  // of them a folder called Test.$$$, must all survive the probe.
  const Case cases[] = {
      {"D:\\", "D:\\PIC.2DE", {}},
      {"D:\\", "D:\\W1\\PIC.2DE", {"W1/test.$$$"}},
      {"D:\\W2", "PIC.2DE", {"W2/TEST.$$$", "W2/test1.$$$", "W2/PIC.2DE"}},
      {"D:\\W3", "D:PIC.2DE", {"W3/Test.$$$/inside"}},
      {"E:\\", "D:\\W4\\..\\W4\\PIC.2DE", {"W4/test.$$$", "test.$$$"}},
  };
  for (const Case& c : cases) {
    // Each file holds its own name, so an overwritten one shows up in the listing. This comes
    // before ChangeDirectory because W2 and W3 exist only once their files do.
    for (const std::string& file : c.existing) folder.Write(file, file);
    ChangeDirectory(c.folder);
    ASSERT_EQ(IOResult(), 0) << c.folder;
    const auto before = Listing(folder.path());
    platform::SetIOError(platform::kReadError);
    EXPECT_FALSE(korvant::WriteProtected(c.name)) << c.name;
    EXPECT_EQ(IOResult(), 0) << c.name;
    EXPECT_EQ(Listing(folder.path()), before) << c.name;
    EXPECT_TRUE(Listing(other.path()).empty()) << c.name;
  }
}

TEST_F(DiskHelpers, WriteProtectedIsTrueWhereTheFolderIsMissing) {
  folder.Write("SUB/INNER.TXT", "x");
  ChangeDirectory("D:\\SUB");
  const auto before = Listing(folder.path());
  // The relative name is taken from D:\SUB. A missing folder and an unmapped drive both count as
  // write protected.
  for (const char* name : {"D:\\NOSUCH\\PIC.2DE", "NOSUCH\\PIC.2DE", "Q:\\PIC.2DE"}) {
    EXPECT_TRUE(korvant::WriteProtected(name)) << name;
    EXPECT_EQ(IOResult(), 0) << name;
  }
  EXPECT_EQ(Listing(folder.path()), before);
}

TEST_F(DiskHelpers, WriteProtectedIsTrueInAReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path locked = folder.path() / "RO";
  fs::create_directory(locked);
  // Only the write bits are removed; the folder can still be searched, so D:\RO can be made
  // current below.
  fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(korvant::WriteProtected("D:\\RO\\PIC.2DE"));
  ChangeDirectory("D:\\RO");
  EXPECT_TRUE(korvant::WriteProtected("PIC.2DE"));
  EXPECT_EQ(IOResult(), 0);
  // The drive's root stays writable: only the name's own folder counts.
  EXPECT_FALSE(korvant::WriteProtected("D:\\PIC.2DE"));
  // RO alone in the listing shows that none of the three calls left a file. The extra parentheses
  // keep the comma in the map type from splitting the macro's argument.
  EXPECT_TRUE(Listing(folder.path()) == (std::map<std::string, std::string>{{"RO", "<dir>"}}));
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
