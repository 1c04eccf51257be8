#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_replace.h"
#include "platform/dos/dos_search.h"
#include "platform/dos/dos_time.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::TempFolder;

// A PC whose drive D: is a fresh folder holding a few files, with D:\ current.
class Dos : public ::testing::Test {
 protected:
  // The names are chosen for the tests below: mixed case, a leading dot that makes a file hidden,
  // a folder with an extension, and an accent that is two bytes of UTF-8 on the host but the
  // single byte 82h in DOS names.
  void SetUp() override {
    folder_.Write("ReadMe.TXT", "hello\n");
    folder_.Write("b.dat", std::string(300, 'x'));
    folder_.Write("Sub/inner.txt", "inner");
    folder_.Write(".hidden", "h");
    folder_.Write("caf\xC3\xA9.txt", "accent");
    fs::create_directories(folder_.path() / "Empty.Dir");
    Start();
  }
  void Start(fs::path dataDir = {}) {
    platform::PcConfig config;
    config.drives['D'] = folder_.path().string();
    config.dataDir = std::move(dataDir);
    korvant_test::StartTestPc("", config);
    platform::ChangeDirectory("D:\\");
    ASSERT_EQ(platform::IOResult(), 0);
  }
  // Gathers names until the search returns a nonzero code. That code is dropped, so a missing
  // folder and a mask without matches both give an empty list; tests that care which it was call
  // FindFirst themselves.
  std::vector<std::string> List(const std::string& mask, std::uint8_t attr) {
    std::vector<std::string> names;
    platform::SearchRec search;
    for (int error = platform::FindFirst(mask, attr, search); error == 0;
         error = platform::FindNext(search)) {
      names.push_back(search.name);
    }
    return names;
  }
  // A host path as the DOS path of C: spells it.
  static std::string ToDos(const fs::path& host) {
    // The weak form also accepts a path whose last parts do not exist yet. The result has no drive
    // letter; the caller puts "C:" in front.
    std::string dos = fs::weakly_canonical(host).string();
    for (char& c : dos) c = c == '/' ? '\\' : c;
    return dos;
  }
  TempFolder folder_;
};

TEST_F(Dos, PathsResolveWithoutRegardToCaseAndTheLaterOfACasePairByNumber) {
  EXPECT_EQ(platform::HostPath("d:\\readme.txt"), folder_.path() / "ReadMe.TXT");
  EXPECT_EQ(platform::HostPath("SUB\\INNER.TXT"), folder_.path() / "Sub" / "inner.txt");
  // Makes a case pair. "ReadMe.TXT" sorts first, since capitals come before small letters, and
  // keeps the plain name; even a path spelled exactly like the later file leads to the first, and
  // the later one answers to "readme~1.txt".
  folder_.Write("readme.txt", "other");
  EXPECT_EQ(platform::HostPath("D:\\readme.txt"), folder_.path() / "ReadMe.TXT");
  EXPECT_EQ(platform::HostPath("D:\\readme~1.txt"), folder_.path() / "readme.txt");
  EXPECT_FALSE(platform::HostPath("D:\\nothing.txt").has_value());
  EXPECT_FALSE(platform::HostPath("Q:\\").has_value()) << "an unmapped drive";
}

TEST_F(Dos, DirectoriesChangePerDriveAndFailuresLeaveThemAlone) {
  struct Case {
    const char* change;
    int error;
    const char* current;
  } cases[] = {
      {"sub", 0, "D:\\Sub"},       {"..", 0, "D:\\"},   {"..", 0, "D:\\"},
      {"D:\\SUB\\", 0, "D:\\Sub"}, {"\\", 0, "D:\\"},   {"nowhere", 3, "D:\\"},
      {"b.dat", 3, "D:\\"},        {"Q:\\", 3, "D:\\"}, {"empty.dir", 0, "D:\\Empty.Dir"},
  };
  for (const Case& c : cases) {
    platform::ChangeDirectory(c.change);
    EXPECT_EQ(platform::IOResult(), c.error) << c.change;
    EXPECT_EQ(platform::CurrentDirectory(), c.current) << c.change;
  }
  EXPECT_EQ(platform::IOResult(), 0) << "reading the code resets it";
  platform::ChangeDirectory("C:\\");
  EXPECT_EQ(platform::CurrentDrive(), 'C');
  EXPECT_EQ(platform::CurrentDirectory('D'), "D:\\Empty.Dir") << "each drive keeps its own";
  // C: is the current drive by now, so "d:" has to pick D:'s own directory: from D:\Empty.Dir the
  // ".." leads to the root, the "." drops out, and neither x nor y needs to exist.
  EXPECT_EQ(platform::ExpandPath("d:..\\x\\.\\y"), "D:\\x\\y");
}

TEST_F(Dos, TheStartDirectoryIsTheHostsOwn) {
  const fs::path before = fs::current_path();
  // The host's current directory belongs to the whole process. It matters only while the PC
  // starts, and is put back at once so that other tests do not inherit it.
  fs::current_path(folder_.path() / "Sub");
  platform::PcConfig config;
  config.drives['D'] = folder_.path().string();
  korvant_test::StartTestPc("", config);
  fs::current_path(before);
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\Sub");
}

// A file named on the command line reaches the program as a DOS path that leads back
// to it: on the drive that maps it most closely, or on a drive of its own.
TEST_F(Dos, CommandLineFilesBecomeDosPathsOnTheDriveThatMapsThem) {
  folder_.Write("readme.txt", "the later of a case pair");
  const std::string top = folder_.path().string();
  // With D: on the folder and E: on its Sub, inner.txt goes to E:, the closer of the two. When C:
  // and D: are both mapped to folders that do not hold b.dat, the file's folder gets a new drive,
  // E:. With no drives given, C: stands for the host root.
  struct Case {
    std::map<char, std::string> drives;
    std::string file;   // relative names are taken from the folder
    const char* param;  // "" for C: on the host root
    fs::path host;
  } cases[] = {
      {{{'D', top}}, top + "/Sub/inner.txt", "D:\\Sub\\inner.txt", "Sub/inner.txt"},
      {{{'D', top}, {'E', top + "/Sub"}}, top + "/Sub/inner.txt", "E:\\inner.txt", "Sub/inner.txt"},
      {{{'D', top}}, "Sub/../b.dat", "D:\\b.dat", "b.dat"},
      {{{'D', top}}, "readme.txt", "D:\\README~1.TXT", "readme.txt"},
      {{{'D', top}}, "Sub/new.2de", "D:\\Sub\\new.2de", "Sub/new.2de"},
      {{{'C', top + "/Sub"}, {'D', top + "/Empty.Dir"}}, "b.dat", "E:\\b.dat", "b.dat"},
      {{}, "b.dat", "", "b.dat"},
  };
  const fs::path before = fs::current_path();
  for (const Case& c : cases) {
    platform::PcConfig config;
    config.drives = c.drives;
    // The same file twice shows that a drive made for the first is used again for the second.
    config.hostFiles = {c.file, c.file};
    fs::current_path(folder_.path());
    korvant_test::StartTestPc("", config);
    fs::current_path(before);
    ASSERT_EQ(platform::ParamCount(), 2) << c.file;
    const std::string param = platform::ParamStr(1);
    EXPECT_EQ(param, *c.param ? c.param : "C:" + ToDos(folder_.path() / c.host)) << c.file;
    EXPECT_EQ(platform::ParamStr(2), param) << "a second file on the drive the first got";
    // The lookup for new files is used because Sub/new.2de does not exist, yet its parameter must
    // still lead to the right host path.
    EXPECT_EQ(platform::HostPathForNew(param), folder_.path() / c.host) << c.file;
    EXPECT_EQ(platform::ParamStr(0), "");
    EXPECT_EQ(platform::ParamStr(3), "");
  }
}

TEST_F(Dos, FilesOfRecordsReadWriteSeekAndSize) {
  platform::DosFile file;
  // Sizes, positions and counts are in records, here of 4 bytes. The 12 bytes written make 3
  // records; seeking to record 1 skips "0123", and reading two gives "456789AB" and leaves the
  // position at 3.
  platform::CreateFile(file, "new.bin", 4);
  const char data[] = "0123456789AB";
  EXPECT_EQ(platform::WriteBlock(file, data, 3), 3u);
  platform::CloseFile(file);
  ASSERT_EQ(platform::IOResult(), 0);

  platform::OpenFile(file, "NEW.BIN", platform::OpenMode::Read, 4);
  EXPECT_EQ(platform::FileSize(file), 3u);
  platform::SeekFile(file, 1);
  char back[8] = {};
  EXPECT_EQ(platform::ReadBlock(file, back, 2), 2u);
  EXPECT_EQ(std::string(back, 8), "456789AB");
  EXPECT_EQ(platform::ReadBlock(file, back, 2), 0u) << "nothing left is no error";
  EXPECT_EQ(platform::FilePosition(file), 3u);
  platform::CloseFile(file);
  EXPECT_EQ(platform::IOResult(), 0);
}

TEST_F(Dos, TheErrorCodeIsStickyUntilRead) {
  platform::DosFile file;
  platform::OpenFile(file, "missing.txt", platform::OpenMode::Read, 1);
  // The name is a valid one, so only the error still waiting from the failed open can keep the
  // file from being made.
  platform::CreateFile(file, "skipped.txt", 1);
  EXPECT_FALSE(fs::exists(folder_.path() / "skipped.txt")) << "skipped while an error waits";
  EXPECT_EQ(platform::IOResult(), 2);
  EXPECT_EQ(platform::IOResult(), 0);

  // The codes are DOS and Turbo Pascal ones: 2 for a missing file, 3 for a missing folder on the
  // way to it, 103 for a file that is not open and 5 for access denied, here from opening a folder
  // as a file.
  struct Case {
    void (*call)();
    int error;
  } cases[] = {
      {[] { platform::EraseFile("gone.txt"); }, 2},
      {[] { platform::EraseFile("nofolder\\gone.txt"); }, 3},
      {[] {
         platform::DosFile f;
         platform::OpenFile(f, "nofolder\\x.txt", platform::OpenMode::Read, 1);
       },
       3},
      {[] {
         platform::DosFile f;
         platform::CreateFile(f, "nofolder\\x.txt", 1);
       },
       3},
      {[] {
         platform::DosFile f;
         platform::CloseFile(f);
       },
       103},
      {[] {
         platform::DosFile f;
         platform::OpenFile(f, "sub", platform::OpenMode::Read, 1);
       },
       5},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(platform::IOResult(), c.error);
  }
  platform::EraseFile("b.dat");
  EXPECT_EQ(platform::IOResult(), 0);
  EXPECT_FALSE(fs::exists(folder_.path() / "b.dat"));
}

TEST_F(Dos, NewNamesDosWouldRefuseAreNotCreated) {
  // The attribute mask takes in hidden entries and folders, so a stray entry of either kind would
  // change the count too.
  const std::size_t entries = List("*.*", 0x37).size();
  // The explicit length of 5 keeps the zero byte and the x after it in the name; built from the
  // literal alone, the string would end at "nul".
  for (const std::string& name :
       std::vector<std::string>{"line\nfeed.txt", "tab\t.txt", std::string("nul\0x", 5),
                                "star*.txt", "what?.txt", "pipe|.txt", "\"quoted\"", ".2de"}) {
    platform::DosFile file;
    platform::CreateFile(file, name, 1);
    EXPECT_EQ(platform::IOResult(), 3) << name;
    EXPECT_EQ(file.handle, nullptr) << name;
  }
  EXPECT_EQ(List("*.*", 0x37).size(), entries) << "nothing was created";

  platform::DosFile file;
  // Byte 82h is é in code page 437, and the host file gets it as UTF-8.
  platform::CreateFile(file, "caf\x82 & co.+1", 1);
  EXPECT_EQ(platform::IOResult(), 0) << "the rest of code page 437 is allowed";
  platform::CloseFile(file);
  EXPECT_TRUE(fs::exists(folder_.path() / "caf\u00e9 & co.+1"));
}

TEST_F(Dos, SearchListsInNameOrderWithAttributesAndMasks) {
  // The order is by character code: the dot, then capitals, then small letters. Attribute bit 02h
  // asks for hidden entries and 10h for folders; ordinary files come without being asked for.
  EXPECT_EQ(List("*.*", 0x27),
            (std::vector<std::string>{".hidden", "ReadMe.TXT", "b.dat", "caf\x82.txt"}));
  EXPECT_EQ(List("*.*", 0x21), (std::vector<std::string>{"ReadMe.TXT", "b.dat", "caf\x82.txt"}))
      << "hidden entries only when asked for";
  EXPECT_EQ(List("*.txt", 0x21), (std::vector<std::string>{"ReadMe.TXT", "caf\x82.txt"}));
  EXPECT_EQ(List("*.", 0x10), (std::vector<std::string>{"Empty.Dir", "Sub"}));
  // The "." and ".." entries appear in a subfolder, while the root's listing above has none.
  EXPECT_EQ(List("SUB\\*.*", 0x10), (std::vector<std::string>{".", "..", "inner.txt"}));
  EXPECT_TRUE(List("*.xyz", 0x27).empty());
  // Stars and question marks anywhere; a mask of many stars that fails at its end
  // once took time exponential in its stars.
  const std::string stars(40, '*');
  // The last two masks hold 40 and 80 stars. The first of them can match nothing, so it makes the
  // matcher give up on each name; the second matches any name with a t in either case.
  const struct {
    std::string mask;
    std::vector<std::string> names;
  } wildcards[] = {
      {"*e*.t?t", {"ReadMe.TXT"}},
      {"?.*", {"b.dat"}},
      {"*a*a*", {}},
      {"**r**e**", {"ReadMe.TXT"}},
      {"c*.*t", {"caf\x82.txt"}},
      {stars + "z&", {}},
      {stars + "t" + stars, {"ReadMe.TXT", "b.dat", "caf\x82.txt"}},
  };
  for (const auto& w : wildcards) EXPECT_EQ(List(w.mask, 0x21), w.names) << w.mask;

  platform::SearchRec search;
  // 3 means the folder itself is missing, 18 that it holds no match.
  EXPECT_EQ(platform::FindFirst("nowhere\\*.*", 0x27, search), 3);
  EXPECT_EQ(platform::FindFirst("*.xyz", 0x27, search), 18);
  ASSERT_EQ(platform::FindFirst("b.dat", 0x27, search), 0);
  EXPECT_EQ(search.size, 300u);
  EXPECT_EQ(search.attr & platform::kDirectory, 0);
  ASSERT_EQ(platform::FindFirst("sub", 0x10, search), 0);
  EXPECT_EQ(search.attr, platform::kDirectory);
  ASSERT_EQ(platform::FindFirst(".hidden", 0x02, search), 0);
  EXPECT_EQ(search.attr, platform::kHidden);
}

TEST_F(Dos, AFileThisUserCannotWriteIsReadOnly) {
  // Root passes the write check whatever the permission bits say, so the file would not show as
  // read-only.
  if (geteuid() == 0) GTEST_SKIP() << "root can write every file";
  fs::permissions(folder_.path() / "b.dat", fs::perms::owner_read);
  EXPECT_EQ(platform::FileAttributes("b.dat"), platform::kReadOnly);
}

TEST_F(Dos, BareDataFileNamesFallBackToTheDataDirectory) {
  TempFolder data;
  data.Write("Help.Txt", "from data");
  // Restarts the PC with the data directory set. D: has no help.txt at this point, so the bare
  // name can only be found there, in spite of the different case.
  Start(data.path());
  platform::DosFile file;
  platform::OpenFile(file, "help.txt", platform::OpenMode::Read, 1);
  ASSERT_EQ(platform::IOResult(), 0);
  char text[9] = {};
  EXPECT_EQ(platform::ReadBlock(file, text, 9), 9u);
  EXPECT_EQ(std::string(text, 9), "from data");
  platform::CloseFile(file);

  platform::OpenFile(file, "D:\\help.txt", platform::OpenMode::Read, 1);
  EXPECT_EQ(platform::IOResult(), 2) << "only bare names fall back";
  // Creating does not fall back: the bare name goes to the current directory, D:\, although the
  // data directory has a file of that name.
  platform::CreateFile(file, "help.txt", 1);
  platform::CloseFile(file);
  EXPECT_TRUE(fs::exists(folder_.path() / "help.txt")) << "nothing is written to the data";
}

TEST(DosTime, PacksAndUnpacksTheDosFields) {
  const platform::DateTime t{1996, 3, 7, 9, 5, 31};
  const std::uint32_t packed = platform::PackTime(t);
  // The year sits in the top seven bits as an offset: 1996 is stored as 16.
  EXPECT_EQ(packed >> 25, 16u) << "years since 1980";
  const platform::DateTime back = platform::UnpackTime(packed);
  EXPECT_EQ(back.year, 1996);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 7);
  EXPECT_EQ(back.hour, 9);
  EXPECT_EQ(back.minute, 5);
  // The field holds 31 / 2 = 15, which unpacks as 30.
  EXPECT_EQ(back.second, 30) << "seconds are kept in twos";
  // An offset from 1980 cannot express an earlier year, so 1970 comes back as 1980.
  EXPECT_EQ(platform::UnpackTime(platform::PackTime({1970, 1, 1, 0, 0, 0})).year, 1980);
}

// A host that keeps the drives elsewhere (the web page's storage) and may refuse.
class StoringHost final : public platform::Host {
 public:
  // The PC takes ownership of the host, so the count lives with the test and is held by reference;
  // it has to outlive the PC.
  StoringHost(int& stores, bool keeps) : stores_(stores), keeps_(keeps) {}
  bool StoreFiles() override {
    // Counted before the answer, so refused requests are included.
    ++stores_;
    return keeps_;
  }

 private:
  int& stores_;
  bool keeps_;
};

// A PC on that host whose D: is `folder`, holding b.dat, with D:\ current.
void StartStoringPc(const TempFolder& folder, int& stores, bool keeps) {
  folder.Write("b.dat", "old");
  platform::PcConfig config;
  config.drives['D'] = folder.path().string();
  platform::StartPc(config, std::make_unique<StoringHost>(stores, keeps));
  platform::ChangeDirectory("D:\\");
}

TEST(DosStorage, WhatChangesTheDrivesIsStoredAndARefusalIsAWriteFault) {
  // Each operation answers whether it succeeded.
  const struct {
    const char* what;
    std::function<bool()> run;
    // Replacing a file stores twice when the host agrees, but once when it refuses: the refusal at
    // the temporary's close ends the replacement before the rename.
    int stores, storesWhenRefused;  // how often the host is asked to store
  } cases[] = {
      {"a new file closed",
       [] {
         platform::DosFile file;
         platform::CreateFile(file, "new.bin", 1);
         platform::WriteBlock(file, "abc", 3);
         platform::CloseFile(file);
         return platform::IOResult() == 0;
       },
       1, 1},
      {"a file read and closed",
       [] {
         platform::DosFile file;
         platform::OpenFile(file, "b.dat", platform::OpenMode::Read, 1);
         platform::CloseFile(file);
         return platform::IOResult() == 0;
       },
       0, 0},
      {"a file erased",
       [] {
         platform::EraseFile("b.dat");
         return platform::IOResult() == 0;
       },
       1, 1},
      // The temporary when it closes, the file once renamed.
      {"a file replaced",
       [] {
         platform::DosFile file;
         platform::FileReplacement replacement;
         const std::optional<fs::path> target = platform::ReplacedFile("b.dat", false);
         if (!target || !replacement.Begin(*target, file, 1)) return false;
         platform::WriteBlock(file, "new", 3);
         const bool finished = replacement.Finish(false);
         // Finish has run by now, and IOResult stands first so that it is read, and the code
         // reset, even when the replacement failed.
         return platform::IOResult() == 0 && finished;
       },
       2, 1},
  };
  for (const auto& c : cases) {
    for (const bool keeps : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (keeps ? ", stored" : ", refused"));
      TempFolder folder;
      int stores = 0;
      StartStoringPc(folder, stores, keeps);
      // An operation that stores nothing succeeds even on a refusing host, as reading b.dat does.
      EXPECT_EQ(c.run(), keeps || c.stores == 0);
      EXPECT_EQ(stores, keeps ? c.stores : c.storesWhenRefused);
      // Stops the PC while its drive's folder and the counter still exist; both go at the end of
      // this pass.
      platform::StopPc();
    }
  }
}

TEST(DosStorage, AReplacementTheHostCannotStoreLeavesTheOldFile) {
  TempFolder folder;
  int stores = 0;
  StartStoringPc(folder, stores, false);
  platform::DosFile file;
  platform::FileReplacement replacement;
  ASSERT_TRUE(replacement.Begin(folder.path() / "b.dat", file, 1));
  platform::WriteBlock(file, "new", 3);
  EXPECT_FALSE(replacement.Finish(false));
  std::ifstream in(folder.path() / "b.dat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  // The folder held b.dat alone, so one entry means the temporary was removed after the refusal.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "no temporary left";
  platform::StopPc();
}

}  // namespace
