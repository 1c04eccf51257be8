// The recovery folder's files: each run's lock and copy, what dead runs left, and the
// copy set aside.
#include "platform/dos/recovery_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using korvant_test::ReadFile;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Every RecoveryCopy here lives in this one process, so a dead run is played either by destroying
// an object or by writing files by hand under names no object uses.
class RecoveryFolder : public ::testing::Test {
 protected:
  fs::path Folder() const { return scratch_.path() / "state"; }
  // A failed start is reported but the object is still returned, since ASSERT cannot be used in a
  // function that returns a value. The pointer lets a test end a run early by resetting it.
  std::unique_ptr<platform::RecoveryCopy> Started() const {
    auto copy = std::make_unique<platform::RecoveryCopy>(Folder());
    std::string error;
    EXPECT_TRUE(copy->Start(error)) << error;
    return copy;
  }
  // Sorted, because directory iteration promises no order; the folder must exist already, or the
  // iterator throws.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  korvant_test::TempFolder scratch_;
};

// A running editor's copy is its own; once the editor is gone, the next one is offered
// the newest copy that nobody holds.
TEST_F(RecoveryFolder, OnlyCopiesNobodyHoldsAreOffered) {
  auto first = Started();
  std::vector<std::uint8_t> bytes = Bytes("first");
  first->Write(bytes);
  auto second = Started();
  EXPECT_FALSE(second->NewestLeftCopy()) << "the first editor still runs";
  const fs::path firstCopy = first->CopyPath();
  first.reset();
  ASSERT_TRUE(fs::exists(firstCopy)) << "an editor that ends without a word leaves its copy";
  // An older copy left before.
  scratch_.Write("state/editor-7-7-7.copy", "older");
  // This file is written last, so its time is set back to 1000 seconds after the epoch; otherwise
  // it could count as the newest and be offered first.
  const struct timeval old[2] = {{1000, 0}, {1000, 0}};
  utimes((Folder() / "editor-7-7-7.copy").c_str(), old);
  const std::optional<platform::LeftCopy> left = second->NewestLeftCopy();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->path, firstCopy);
  EXPECT_EQ(left->bytes, Bytes("first"));

  second->TakeOver(*left);
  EXPECT_EQ(ReadFile(second->CopyPath()), "first");
  EXPECT_FALSE(fs::exists(firstCopy));
  // The second run now holds a copy of its own, which must not be offered to it; that leaves only
  // the one dated back.
  const std::optional<platform::LeftCopy> next = second->NewestLeftCopy();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bytes, Bytes("older"));
  // The bytes differ from the copy's own "older", which shows that the file set aside gets the
  // bytes passed in.
  second->SetAside(*next, Bytes("kept"));
  EXPECT_EQ(ReadFile(Folder() / platform::kOldRecoveryName), "kept");
  EXPECT_FALSE(second->NewestLeftCopy());
  second->Remove();
  EXPECT_FALSE(fs::exists(second->CopyPath()));
}

// What a dead run left besides its copy goes at the next start; a living run's files,
// and files of other names, stay.
TEST_F(RecoveryFolder, AStartRemovesTheLocksAndTemporariesOfDeadRuns) {
  auto living = Started();
  std::vector<std::uint8_t> bytes = Bytes("living");
  living->WriteNow(bytes);
  const std::string livingStem = living->CopyPath().stem().string();
  for (const char* name :
       {"editor-9-9-9.lock", ".editor-9-9-9.copy.a1b2c3.tmp", "editor-9-9-9.copy", "notes.txt"}) {
    scratch_.Write(fs::path("state") / name, "x");
  }
  scratch_.Write("state/." + livingStem + ".copy.d4e5f6.tmp", "being written");
  auto next = Started();
  const std::string nextStem = next->CopyPath().stem().string();
  // The dead run loses its lock and temporary but keeps its copy, which may still be offered. The
  // new run has a lock and no copy, having written nothing.
  std::vector<std::string> expected = {"." + livingStem + ".copy.d4e5f6.tmp",
                                       "editor-9-9-9.copy",
                                       livingStem + ".copy",
                                       livingStem + ".lock",
                                       nextStem + ".lock",
                                       "notes.txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  // Both runs share this process number, so the number alone cannot tell their file names apart.
  EXPECT_EQ(ReadFile(Folder() / (livingStem + ".lock")), std::to_string(getpid()) + "\n");
}

TEST_F(RecoveryFolder, AFolderThatCannotBeMadeIsSaid) {
  scratch_.Write("file", "not a folder");
  // The parent is a plain file, so making the folder fails whatever the user's permissions are.
  platform::RecoveryCopy copy(scratch_.path() / "file" / "state");
  std::string error;
  EXPECT_FALSE(copy.Start(error));
  EXPECT_NE(error.find("cannot write the recovery folder"), std::string::npos) << error;
}

}  // namespace
