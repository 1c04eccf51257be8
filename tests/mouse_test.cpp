/*
 * Checks the toolkit's mouse functions against the simulated PC's driver beneath them. The toolkit
 * keeps its own cursorShown flag and gate in mouseState, which decide whether a show or hide is
 * passed down, while the driver counts what reaches it; the tests compare the two. Scripted input
 * becomes due as the machine's time passes, so tests that read buttons call Delay before asking.
 */
#include "toolkit/support/mouse.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/services.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/settings.h"

namespace {

using korvant::mouseState;
using korvant::Registers;

class MouseLayer : public ::testing::Test {
 protected:
  // Each test calls this first, since the machine is started here and not in SetUp. It also checks
  // the reset's answer: two buttons with a driver, none without.
  void Reset(std::string_view script = "", bool driver = true) {
    platform::PcConfig config;
    config.mouse = driver;
    korvant_test::StartMachine(script, config);
    bool present = false;
    std::uint8_t buttons = 0;
    korvant::ResetMouse(present, buttons, regs);
    EXPECT_EQ(present, driver);
    EXPECT_EQ(buttons, driver ? 2 : 0);
  }
  // Asks the driver and not mouseState, so that a test notices when the two disagree.
  static bool DriverShows() { return platform::ThePc().mouse.CursorVisible(); }
  Registers regs;
};

TEST_F(MouseLayer, ShowAndHideAreIdempotent) {
  Reset();
  EXPECT_FALSE(DriverShows()) << "the reset hides the cursor";
  // The driver counts hides. If these two were passed on, the single show below would not be
  // enough to bring the cursor back.
  korvant::HideMouse(regs);
  korvant::HideMouse(regs);
  korvant::ShowMouse(regs);
  EXPECT_TRUE(mouseState.cursorShown);
  EXPECT_TRUE(DriverShows()) << "hides while hidden never reach the driver";
  korvant::ShowMouse(regs);
  korvant::HideMouse(regs);
  EXPECT_FALSE(DriverShows()) << "a second show did not reach the driver either";
}

TEST_F(MouseLayer, AClosedGateHoldsTheCursorAsItIs) {
  Reset();
  korvant::ShowMouse(regs);
  // A gate of 2 holds back shows and hides alike, and 1 lets them through. A call held back must
  // leave cursorShown alone too, or the flag and the driver would drift apart.
  mouseState.cursorGate = 2;
  korvant::HideMouse(regs);
  EXPECT_TRUE(mouseState.cursorShown);
  EXPECT_TRUE(DriverShows());
  korvant::ShowMouse(regs);
  mouseState.cursorGate = 1;
  korvant::HideMouse(regs);
  EXPECT_FALSE(DriverShows());
  mouseState.cursorGate = 2;
  korvant::ShowMouse(regs);
  EXPECT_FALSE(mouseState.cursorShown);
  EXPECT_FALSE(DriverShows());
}

TEST_F(MouseLayer, PressDataWhileHeldShowsTheButtonWithNoNewPress) {
  Reset("wait 10\nmove 100 50\npress left\nwait 50\nmove 200 60");
  int count = 0, x = 0, y = 0;
  std::uint16_t status = 0;
  // 20 runs past the script's first wait of 10 but ends within the following 50, so the press is
  // in and the move to (200, 60) is still to come.
  platform::Delay(20);  // the script's input arrives after the reset
  korvant::GetPress(0, count, x, y, status, regs);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  // Now the second move has happened as well. The press data keep x = 100, and the current place
  // comes from GetMouse alone.
  platform::Delay(60);
  korvant::GetPress(0, count, x, y, status, regs);
  EXPECT_EQ(status & korvant::kLeftButtonBit, korvant::kLeftButtonBit);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(x, 100) << "the position of the last press";
  korvant::GetMouse(x, y, status, regs);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(status, 1);
}

TEST_F(MouseLayer, ReleaseDataAndPositionSetting) {
  Reset("wait 10\nmove 10 10\npress right\nrelease right\nwait 10");
  int count = 0, x = 0, y = 0;
  std::uint16_t status = 0;
  platform::Delay(20);
  // Press and release arrive with no wait between them. The first reading still reports the right
  // button as down (status 2), the second its release, so a click shorter than the gap between two
  // readings is not lost.
  korvant::GetRelease(1, count, x, y, status, regs);
  EXPECT_EQ(count, 0) << "the release waits until a reading has seen the press";
  EXPECT_EQ(status, 2);
  korvant::GetRelease(1, count, x, y, status, regs);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(status, 0);
  korvant::SetMousePosition(321, 123, regs);
  korvant::GetMouse(x, y, status, regs);
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 123);
}

TEST_F(MouseLayer, CursorShapeReachesTheDriver) {
  Reset();
  korvant::SetCursorShape(korvant::solidArrow, regs);
  // This refers to the driver's own shape, so the second SetCursorShape below shows through it
  // without asking again.
  const platform::CursorShape& shape = platform::ThePc().mouse.Shape();
  EXPECT_EQ(shape.hotX, 1);
  EXPECT_EQ(shape.hotY, 1);
  EXPECT_EQ(shape.screenMask[0], 0x9FFF);
  EXPECT_EQ(shape.cursorMask[1], 0x2000);
  EXPECT_EQ(shape.screenMask[15], 0xFE3F);
  korvant::SetCursorShape(korvant::hollowArrow, regs);
  EXPECT_EQ(shape.hotX, 0);
  EXPECT_EQ(shape.cursorMask[15], 0x01C0);
}

TEST_F(MouseLayer, WithoutADriverEveryOperationIsHarmless) {
  Reset("wait 10\nmove 100 50\npress left\nwait 10", false);
  platform::Delay(20);
  // The 7s show that the outputs are written even without a driver; a function that merely
  // returned would leave them standing.
  int count = 7, x = 7, y = 7;
  std::uint16_t status = 7;
  korvant::GetPress(0, count, x, y, status, regs);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(status, 0);
  korvant::GetMouse(x, y, status, regs);
  EXPECT_EQ(status, 0);
  korvant::SetCursorShape(korvant::solidArrow, regs);
  korvant::ShowMouse(regs);
  EXPECT_FALSE(DriverShows());
  korvant::SoftResetMouse(regs);
}

}  // namespace
