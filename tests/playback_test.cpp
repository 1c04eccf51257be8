/*
 * Plays a five-frame drawing on the test desktop and measures the play by the PC's virtual clock.
 * Each test starts the desktop and the drawing anew, adds four frames to the first, and compares
 * the clock before and after PlayFrames. The current frame and the repaint flags show the state in
 * which a play leaves the editor.
 */
#include "animator/render/playback.h"

#include <gtest/gtest.h>

#include "animator/model/drawing.h"
#include "platform/pc.h"
#include "tests/support/test_machine.h"

namespace {

TEST(PlayFrames, RunsOnceToTheLastFrameFramesDelayApart) {
  korvant_test::TestDesktop& desk = korvant_test::StartDesktop();
  animator::InitDrawing(desk);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(animator::NewFrame(desk));
  animator::GoToFrame(1);
  ASSERT_TRUE(animator::AddPoint(100, 100, 4, 0, desk));
  struct Case {
    std::int16_t first;
    std::uint64_t framesShown;
  } cases[] = {{1, 5}, {3, 3}, {5, 1}};
  for (const Case& c : cases) {
    const std::uint64_t before = platform::ThePc().host->Now();
    animator::PlayFrames(c.first, desk);
    const std::uint64_t took = platform::ThePc().host->Now() - before;
    EXPECT_EQ(animator::editor.currentFrameIndex, 5) << "from " << c.first;
    // Each frame shown costs one delay, the last included: from frame 3, frames 3, 4 and 5 take at
    // least three delays and less than four, the slack being for polls.
    EXPECT_GE(took, c.framesShown * animator::editor.framesDelay);
    EXPECT_LT(took, (c.framesShown + 1) * animator::editor.framesDelay);
    EXPECT_EQ(animator::editor.repaintFlags, 0);
  }
  animator::DeleteFrame(0, desk);
}

// Closing the window ends the play where it is and leaves the request for the editor.
TEST(PlayFrames, TheHostsQuitRequestEndsThePlay) {
  korvant_test::TestDesktop& desk = korvant_test::StartDesktop();
  animator::InitDrawing(desk);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(animator::NewFrame(desk));
  // Set before the play starts, so PlayFrames must notice it before its first delay.
  platform::ThePc().quitRequested = true;
  const std::uint64_t before = platform::ThePc().host->Now();
  animator::PlayFrames(2, desk);
  EXPECT_EQ(animator::editor.currentFrameIndex, 2);
  EXPECT_EQ(platform::ThePc().host->Now(), before) << "no frame's delay";
  EXPECT_EQ(animator::editor.repaintFlags, 0);
  EXPECT_TRUE(platform::ThePc().quitRequested);
  animator::DeleteFrame(0, desk);
}

}  // namespace
