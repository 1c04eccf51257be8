// Linked into the editor's test binary: every test starts with the editor's state as
// at program start, whatever ran before it in the process.
#include <gtest/gtest.h>

#include "animator/screen/editor_screen.h"

namespace {

class EditorReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { animator::ResetEditor(); }
};

const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EditorReset);
  return true;
}();

}  // namespace
