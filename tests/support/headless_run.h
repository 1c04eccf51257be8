// A program run headless on a script in a scratch folder, and the screens its script
// dumped there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace korvant_test {

class HeadlessRun : public ::testing::Test {
 protected:
  // Runs `program` headless on `script` and `options`, started in the folder `cwd` of
  // the scratch folder (the scratch folder itself when empty); the script's shots and
  // dumps go to the scratch folder.
  Outcome RunHeadless(const std::filesystem::path& program, const std::string& script,
                      const std::string& options = "", const std::filesystem::path& cwd = {});
  // A built program.
  static std::filesystem::path Bin(const char* program);
  // `options` with the scratch folder as drive D:, where the editor's file dialog starts.
  std::string OnDriveD(const std::string& options = "") const;
  std::filesystem::path At(const std::filesystem::path& relative) const {
    return scratch_.path() / relative;
  }
  // The colour numbers of a rectangle (corners included) of the dump `name`, row by
  // row; empty when the dump is missing.
  std::vector<int> DumpedArea(const std::string& name, int x1, int y1, int x2, int y2) const;
  // The colour number at (x, y) of the dump `name`, -1 when it is missing.
  int Dumped(const std::string& name, int x, int y) const;
  // The whole dump `name`; empty when it is missing.
  std::vector<int> DumpedScreen(const std::string& name) const;

  TempFolder scratch_;
};

}  // namespace korvant_test
