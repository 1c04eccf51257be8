#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "platform/machine/cp437.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::TempFolder;

std::string Lower(std::string text) {
  for (char& c : text) c = platform::Cp437Lower(c);
  return text;
}

// Host names (UTF-8) that DOS cannot show as they are, and the names it shows for
// them at the root of D:, in the search's order.
struct Named {
  std::string host, shown;
};
const std::string kLong = std::string(250, 'l') + ".2de";  // "D:\" and it: 257 characters
const std::vector<Named> kHostile = {
    {"\xF0\x9F\x98\x80.2de", "?.2de"},  // two emoji
    {"\xF0\x9F\x98\x81.2de", "_~1.2DE"},
    {"\xE4\xB8\xAD\xE6\x96\x87.2de", "??.2de"},  // two words of two ideographs
    {"\xE6\x97\xA5\xE6\x9C\xAC.2de", "__~1.2DE"},
    {"A.2DE", "A.2DE"},  // a pair that differs only in case
    {"a.2de", "A~1.2DE"},
    {"back\\slash.2de", "BACK_S~1.2DE"},
    {"caf\xC3\xA9.2de", "caf\x82.2de"},
    {kLong, "LLLLLL~1.2DE"},
    {"\xC3\x89T\xC3\x89.txt", "\x90T\x90.txt"},  // accented capitals
    {"\xC3\x9C"
     "bersicht.txt",
     "\x9A"
     "bersicht.txt"},
};

class DosNames : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Named& n : kHostile) folder_.Write(n.host, n.host);
    platform::PcConfig config;
    config.drives['D'] = folder_.path().string();
    korvant_test::StartTestPc("", config);
    platform::ChangeDirectory("D:\\");
    ASSERT_EQ(platform::IOResult(), 0);
  }
  std::vector<std::string> List(const std::string& mask) {
    std::vector<std::string> names;
    platform::SearchRec search;
    for (int error = platform::FindFirst(mask, 0, search); error == 0;
         error = platform::FindNext(search)) {
      names.push_back(search.name);
    }
    return names;
  }
  TempFolder folder_;
};

TEST_F(DosNames, EveryEntryShowsANameThatLeadsBackToItAlone) {
  std::vector<std::string> shown;
  for (const Named& n : kHostile) shown.push_back(n.shown);
  EXPECT_EQ(List("*.*"), shown);
  for (const Named& n : kHostile) {
    SCOPED_TRACE(n.shown);
    const fs::path host = folder_.path() / n.host;
    // As the search gives it, as the file dialog shows it, and upper-cased as typed.
    for (const std::string& name : {n.shown, Lower(n.shown), platform::Cp437Fold(n.shown)}) {
      EXPECT_EQ(platform::HostPath("D:\\" + name), host);
      EXPECT_EQ(platform::HostPathForNew("D:\\" + name), host);
      platform::DosFile file;
      platform::OpenFile(file, "D:\\" + name, platform::OpenMode::Read, 1);
      ASSERT_EQ(platform::IOResult(), 0);
      std::string bytes(n.host.size(), '\0');
      EXPECT_EQ(platform::ReadBlock(file, bytes.data(), static_cast<std::uint32_t>(bytes.size())),
                bytes.size());
      EXPECT_EQ(bytes, n.host);
      platform::CloseFile(file);
    }
  }
  EXPECT_EQ(List("*.2DE").size(), 9u) << "numbered forms keep their extension";
  EXPECT_FALSE(platform::HostPath("D:\\" + kLong)) << "past the longest path";
}

TEST_F(DosNames, NumberedFormsStayClearOfNamesTheHostAlreadyHas) {
  // A later host name that is itself the numbered form of an earlier pair keeps it.
  folder_.Write("a~1.2de", "taken");
  folder_.Write("a\xCC\x81.2de", "combining accent");  // shows as "a?.2de"
  EXPECT_EQ(platform::HostPath("D:\\A~1.2DE"), folder_.path() / "a~1.2de");
  EXPECT_EQ(platform::HostPath("D:\\A~2.2DE"), folder_.path() / "a.2de");
  EXPECT_EQ(platform::HostPath("D:\\a?.2de"), folder_.path() / "a\xCC\x81.2de");
}

TEST_F(DosNames, WhetherANameIsTooLongDependsOnItsFolder) {
  const std::string name(249, 'n');  // "D:\" and it fit, "D:\SUB\" and it do not
  folder_.Write(name, "root");
  folder_.Write("SUB/" + name, "deeper");
  EXPECT_EQ(platform::HostPath("D:\\" + name), folder_.path() / name);
  EXPECT_EQ(platform::HostPath("D:\\SUB\\NNNNNN~1"), folder_.path() / "SUB" / name);
  EXPECT_FALSE(platform::HostPath("D:\\SUB\\" + name));
}

// Folders of a case pair ("DIR" sorts first): the numbered one is the current
// directory by its shown name, whether changed into or started in.
TEST_F(DosNames, TheLaterOfAFolderPairIsCurrentByItsNumberedName) {
  folder_.Write("Dir/inside.txt", "in the first");
  folder_.Write("DIR/inside.txt", "in the second");
  platform::ChangeDirectory("d:\\dir~1");
  ASSERT_EQ(platform::IOResult(), 0);
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\DIR~1");
  EXPECT_EQ(platform::HostPath("inside.txt"), folder_.path() / "Dir" / "inside.txt");

  const fs::path before = fs::current_path();
  fs::current_path(folder_.path() / "Dir");
  platform::PcConfig config;
  config.drives['D'] = folder_.path().string();
  korvant_test::StartTestPc("", config);
  fs::current_path(before);
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\DIR~1");
  EXPECT_EQ(platform::HostPath("inside.txt"), folder_.path() / "Dir" / "inside.txt");
}

TEST(Cp437Case, FoldsAsciiAndTheAccentedPairsBothWays) {
  struct Case {
    std::uint8_t capital, small;
  };
  const Case pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86},
                        {0x90, 0x82}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  for (const Case& c : pairs) {
    const auto capital = static_cast<char>(c.capital), small = static_cast<char>(c.small);
    EXPECT_EQ(platform::Cp437Upper(small), capital) << +c.small;
    EXPECT_EQ(platform::Cp437Upper(capital), capital) << +c.capital;
    EXPECT_EQ(platform::Cp437Lower(capital), small) << +c.capital;
    EXPECT_EQ(platform::Cp437Lower(small), small) << +c.small;
  }
  for (const std::uint8_t code : {0x40, 0x5B, 0x60, 0x7B, 0x83, 0x91, 0x92, 0xE1, 0xFF}) {
    EXPECT_EQ(platform::Cp437Upper(static_cast<char>(code)), static_cast<char>(code)) << +code;
    EXPECT_EQ(platform::Cp437Lower(static_cast<char>(code)), static_cast<char>(code)) << +code;
  }
}

// What is not a regular file is refused at once, by every way in: a pipe with no
// writer would otherwise wait for ever (the alarm bounds the test should it wait).
TEST_F(DosNames, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo((folder_.path() / "pipe.rpd").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", folder_.path() / "null.2de");
  fs::create_directory(folder_.path() / "dir.2de");
  TempFolder data;
  ASSERT_EQ(mkfifo((data.path() / "open.rpd").c_str(), 0600), 0);
  platform::ThePc().dos.dataDir = data.path();
  const korvant_test::AlarmGuard guard(5);
  const auto start = std::chrono::steady_clock::now();
  for (const char* name : {"D:\\pipe.rpd", "D:\\null.2de", "D:\\dir.2de", "open.rpd"}) {
    SCOPED_TRACE(name);
    for (const platform::OpenMode mode :
         {platform::OpenMode::Read, platform::OpenMode::ReadWrite}) {
      platform::DosFile file;
      platform::OpenFile(file, name, mode, 1);
      EXPECT_EQ(platform::IOResult(), platform::kAccessDenied);
      EXPECT_EQ(file.handle, nullptr);
    }
  }
  for (const char* name : {"D:\\pipe.rpd", "D:\\null.2de", "D:\\dir.2de"}) {
    platform::DosFile file;
    platform::CreateFile(file, name, 1);
    EXPECT_EQ(platform::IOResult(), platform::kAccessDenied) << name;
    EXPECT_EQ(file.handle, nullptr);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(fs::is_fifo(folder_.path() / "pipe.rpd")) << "nothing replaced it";
  EXPECT_TRUE(fs::is_directory(folder_.path() / "dir.2de"));
}

}  // namespace
